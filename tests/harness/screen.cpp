/*
 * Reads window properties, geometry and pixels over the session's connection. Capture turns a
 * window's client area into a Shot, which ShotPixel samples and SaveShot writes as a PNG. Frame
 * sizes come from one helper, so OuterRect and ClientOf stay exact inverses as long as the frame
 * does not change between them.
 */
#include "screen.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "child_process.h"
#include "pixel_reader.h"
#include "png_file.h"
#include "session.h"

const char kProgramTitle[] = "OpenGL - Quorlin 1.0    Velmardi";

namespace {

// The variable holds left, top, right and bottom, as in "4,24,4,4". With fewer than four numbers
// the result is false and WindowFrame asks for the manager's extents instead.
bool OwnFrame(Extents* frame) {
    const char* text = getenv("QUORLIN_E2E_OWN_FRAME");
    *frame = Extents{0, 0, 0, 0};
    return text && sscanf(text, "%d,%d,%d,%d", &frame->left, &frame->top, &frame->right,
                          &frame->bottom) == 4;
}

// The frame round the client: the platform's own, else the manager's.
Extents WindowFrame(Window w) {
    Extents own;
    return OwnFrame(&own) ? own : ReadFrameExtents(g_xdisplay, w);
}

}  // namespace

std::string WindowName(Window w) {
    char* name = nullptr;
    std::string result;
    if (XFetchName(g_xdisplay, w, &name) && name) {
        result = name;
        XFree(name);
    }
    return result;
}

std::string NetWmName(Window w) {
    Atom atom = XInternAtom(g_xdisplay, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(g_xdisplay, "UTF8_STRING", False);
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string result;
    // The length of 256 counts 32-bit units, so up to 1024 bytes are read. A property that is
    // missing or not of type UTF8_STRING gives an empty string.
    if (XGetWindowProperty(g_xdisplay, w, atom, 0, 256, False, utf8, &actual, &format, &count,
                           &after, &data) == Success &&
        data && format == 8) {
        result.assign((const char*)data, count);
    }
    if (data) XFree(data);
    return result;
}

bool InClientList(Window w) {
    // Only the first 256 entries are looked at; a window listed after them counts as absent.
    long clients[256];
    int n = ReadLongProperty(g_xdisplay, DefaultRootWindow(g_xdisplay), "_NET_CLIENT_LIST",
                             XA_WINDOW, clients, 256);
    for (int i = 0; i < n; ++i) {
        if ((Window)clients[i] == w) return true;
    }
    return false;
}

int WmState(Window w) {
    long state[2] = {0, 0};
    Atom type = XInternAtom(g_xdisplay, "WM_STATE", False);
    // A missing property gives 0, the same value as ICCCM's WithdrawnState; 1 is normal and 3
    // iconic.
    return ReadLongProperty(g_xdisplay, w, "WM_STATE", type, state, 2) >= 1 ? (int)state[0] : 0;
}

Rect OuterRect(Window w) {
    Rect r = ClientArea(g_xdisplay, w);
    Extents f = WindowFrame(w);
    // With a frame of 4,24,4,4, a 640x480 client at (104, 74) has the outer rectangle 648x508 at
    // (100, 50).
    return Rect{r.x - f.left, r.y - f.top, r.width + f.left + f.right, r.height + f.top + f.bottom};
}

Rect ClientOf(Window w, int x, int y, int width, int height) {
    Extents f = WindowFrame(w);
    return Rect{x + f.left, y + f.top, width - f.left - f.right, height - f.top - f.bottom};
}

namespace {

// Reads a part of the root window into rgb at (dx, dy) of a picture dw wide.
bool ReadRoot(int x, int y, int w, int h, unsigned char* rgb, int dx, int dy, int dw) {
    return ReadPixels(g_xdisplay, DefaultRootWindow(g_xdisplay), x, y, w, h, rgb, dx, dy, dw);
}

}  // namespace

namespace {
// Holds for every later Capture in the process until it is set again.
bool g_captureWindowContents = false;
}  // namespace

void CaptureWindowContents(bool on) { g_captureWindowContents = on; }

bool Capture(Window w, Shot* shot) {
    // A window that is not viewable, or has an empty client area, is refused before the shot is
    // touched.
    if (!WindowViewable(g_xdisplay, w)) return false;
    Rect client = ClientArea(g_xdisplay, w);
    if (client.width <= 0 || client.height <= 0) return false;
    // Taken before the pixels are read, with doneMs taken after, so the picture dates from between
    // the two.
    shot->timeMs = NowMs();
    shot->beforeMs = 0;
    shot->width = client.width;
    shot->height = client.height;
    shot->rgb.assign((size_t)client.width * (size_t)client.height * 3, 0);
    // Only the part on the screen can be read; the rest stays black.
    Rect screen = RootArea(g_xdisplay);
    // Clips the client to the screen. A client at x -20, 640 wide, is read from 0 to 620 and
    // stored from column 20 on, so that shot coordinates remain client coordinates.
    int x0 = client.x < 0 ? 0 : client.x, y0 = client.y < 0 ? 0 : client.y;
    int x1 = client.x + client.width, y1 = client.y + client.height;
    if (x1 > screen.width) x1 = screen.width;
    if (y1 > screen.height) y1 = screen.height;
    // Nothing of the client is on the screen. The shot has its new size by now but is all black.
    if (x1 <= x0 || y1 <= y0) return false;
    // The root shows what is on the screen, including other windows that lie over this one.
    bool read = !g_captureWindowContents && ReadRoot(x0, y0, x1 - x0, y1 - y0, shot->rgb.data(),
                                                     x0 - client.x, y0 - client.y, client.width);
    // A rootless XWayland keeps no picture of the root: there each window
    // is read from its own contents, which the compositor shows.
    if (!read) {
        // Source and destination offsets are equal here, because both count from the client's
        // corner; the root read above takes screen coordinates.
        read = ReadPixels(g_xdisplay, w, x0 - client.x, y0 - client.y, x1 - x0, y1 - y0,
                          shot->rgb.data(), x0 - client.x, y0 - client.y, client.width);
    }
    shot->doneMs = NowMs();
    return read;
}

Rgb ShotPixel(const Shot& shot, int x, int y) {
    // Probes may fall outside a small or narrow shot; they get black instead of reading beyond the
    // buffer.
    if (x < 0 || y < 0 || x >= shot.width || y >= shot.height) return kBlack;
    const unsigned char* p = &shot.rgb[((size_t)y * (size_t)shot.width + (size_t)x) * 3];
    return Rgb{p[0], p[1], p[2]};
}

// Returns the path of the file, or an empty string when there is no display, the root cannot be
// read or the file cannot be written.
std::string SaveScreen(const std::string& name) {
    std::string path = TestOutputDir() + "/" + name + ".png";
    if (!g_xdisplay) return "";
    Rect screen = RootArea(g_xdisplay);
    std::vector<unsigned char> rgb((size_t)screen.width * (size_t)screen.height * 3, 0);
    if (!ReadRoot(0, 0, screen.width, screen.height, rgb.data(), 0, 0, screen.width)) return "";
    return WritePngFile(path.c_str(), screen.width, screen.height, kPngRgb, rgb.data()) ? path : "";
}

// Works from the stored pixels alone, so the window may already be gone.
std::string SaveShot(const Shot& shot, const std::string& name) {
    std::string path = TestOutputDir() + "/" + name + ".png";
    return WritePngFile(path.c_str(), shot.width, shot.height, kPngRgb, shot.rgb.data()) ? path
                                                                                         : "";
}
