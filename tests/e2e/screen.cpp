/*
 * Finds the program's window on the X display, reads its names, state and geometry, and takes
 * pictures of it through the root window. Everything goes through the shared g_xdisplay, so a
 * session must have opened it first. Window lookups walk the tree from the root, geometry is
 * worked out in root coordinates, and Capture joins the two: it clips the client's rectangle to
 * the screen and has ReadRoot turn that part into RGB bytes. A window that vanishes midway shows
 * up as a zero, empty or false result.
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
#include "png_writer.h"
#include "session.h"

// The tests compare window names with this exactly, so the run of four spaces counts.
const char kProgramTitle[] = "OpenGL - Quorlin 1.0    Velmardi";

namespace {

// Depth-first search that returns the first window whose name equals title, or 0. It has to
// descend because a window manager may have put the client inside a frame window of its own. The
// root is depth 0; windows at depth 5 are still compared, but their children are not visited.
Window FindIn(Window w, const char* title, int depth) {
    char* name = nullptr;
    if (XFetchName(g_xdisplay, w, &name) && name) {
        bool match = strcmp(name, title) == 0;
        XFree(name);
        if (match) return w;
    }
    if (depth > 4) return 0;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(g_xdisplay, w, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; ++i)
            found = FindIn(children[i], title, depth + 1);
        if (children) XFree(children);
    }
    return found;
}

// The property's items as longs (format 32), at most `max` of them.
int ReadLongs(Window w, const char* property, Atom type, long* out, int max) {
    Atom atom = XInternAtom(g_xdisplay, property, False);
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    int n = 0;
    if (XGetWindowProperty(g_xdisplay, w, atom, 0, max, False, type, &actual, &format, &count,
                           &after, &data) == Success &&
        data && format == 32) {
        // Xlib hands format 32 items over as C longs, 8 bytes each on 64-bit Linux, so the cast is
        // to long and not to a 32-bit type. A missing property or one of another type gives no
        // items, and out keeps what the caller put there.
        for (unsigned long i = 0; i < count && n < max; ++i) out[n++] = ((long*)data)[i];
    }
    if (data) XFree(data);
    return n;
}

// True when the variable holds four numbers as left,top,right,bottom: "1,20,1,5" is a frame with a
// 20 pixel top. With fewer, *frame may be partly filled, so use it only on true.
bool OwnFrame(Extents* frame) {
    const char* text = getenv("QUORLIN_E2E_OWN_FRAME");
    *frame = Extents{0, 0, 0, 0};
    return text && sscanf(text, "%d,%d,%d,%d", &frame->left, &frame->top, &frame->right,
                          &frame->bottom) == 4;
}

// The frame round the client: the platform's own, else the manager's.
Extents WindowFrame(Window w) {
    Extents own;
    return OwnFrame(&own) ? own : FrameExtents(w);
}

// Position of the mask's lowest set bit: 0xff0000 gives 16. The test for a zero mask keeps the
// loop from running forever.
int ShiftOf(unsigned long mask) {
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

}  // namespace

bool SameRect(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

std::string Describe(const Rect& r) {
    return std::to_string(r.width) + "x" + std::to_string(r.height) + "+" + std::to_string(r.x) +
           "+" + std::to_string(r.y);
}

Window FindWindowByTitle(const char* title) {
    return FindIn(DefaultRootWindow(g_xdisplay), title, 0);
}

Window WaitForWindow(const char* title, int timeoutMs) {
    long long deadline = NowMs() + timeoutMs;
    for (;;) {
        Window w = FindWindowByTitle(title);
        if (w && WindowShown(w)) return w;
        // The window is looked for before this test, so even a timeout of 0 gets one look. A
        // program that has ended stops the wait early; IsRunning leaves it unreaped, so its exit
        // code can still be collected.
        if (NowMs() >= deadline || (g_programPid > 0 && !IsRunning(g_programPid))) return 0;
        usleep(20000);
    }
}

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
    if (XGetWindowProperty(g_xdisplay, w, atom, 0, 256, False, utf8, &actual, &format, &count,
                           &after, &data) == Success &&
        data && format == 8) {
        result.assign((const char*)data, count);
    }
    if (data) XFree(data);
    return result;
}

bool WindowShown(Window w) {
    XWindowAttributes a;
    // IsViewable also requires every ancestor to be mapped, so a client inside a frame not yet
    // mapped does not count as shown.
    return XGetWindowAttributes(g_xdisplay, w, &a) && a.map_state == IsViewable;
}

bool InClientList(Window w) {
    long clients[256];
    int n = ReadLongs(DefaultRootWindow(g_xdisplay), "_NET_CLIENT_LIST", XA_WINDOW, clients, 256);
    for (int i = 0; i < n; ++i) {
        if ((Window)clients[i] == w) return true;
    }
    return false;
}

int WmState(Window w) {
    long state[2] = {0, 0};
    Atom type = XInternAtom(g_xdisplay, "WM_STATE", False);
    // The first item is the state; 0, which is also WithdrawnState, stands for a window without
    // the property.
    return ReadLongs(w, "WM_STATE", type, state, 2) >= 1 ? (int)state[0] : 0;
}

Rect ClientRect(Window w) {
    Rect r = {0, 0, 0, 0};
    XWindowAttributes a;
    if (!XGetWindowAttributes(g_xdisplay, w, &a)) return r;
    Window child = 0;
    // The attributes give x and y relative to the parent, which may be the manager's frame, so the
    // client's origin is translated to root coordinates.
    XTranslateCoordinates(g_xdisplay, w, DefaultRootWindow(g_xdisplay), 0, 0, &r.x, &r.y, &child);
    r.width = a.width;
    r.height = a.height;
    return r;
}

Extents FrameExtents(Window w) {
    long e[4] = {0, 0, 0, 0};
    ReadLongs(w, "_NET_FRAME_EXTENTS", XA_CARDINAL, e, 4);
    return Extents{(int)e[0], (int)e[1], (int)e[2], (int)e[3]};
}

Rect OuterRect(Window w) {
    Rect r = ClientRect(w);
    Extents f = WindowFrame(w);
    return Rect{r.x - f.left, r.y - f.top, r.width + f.left + f.right, r.height + f.top + f.bottom};
}

// The inverse of OuterRect: with a frame of 1,20,1,5, an outer 640 x 480 at 0, 0 has its client at
// 1, 20 with size 638 x 455.
Rect ClientOf(Window w, int x, int y, int width, int height) {
    Extents f = WindowFrame(w);
    return Rect{x + f.left, y + f.top, width - f.left - f.right, height - f.top - f.bottom};
}

Rect ScreenRect() {
    XWindowAttributes a;
    XGetWindowAttributes(g_xdisplay, DefaultRootWindow(g_xdisplay), &a);
    return Rect{0, 0, a.width, a.height};
}

namespace {

// Reads a part of the root window into rgb at (dx, dy) of a picture dw wide.
bool ReadRoot(int x, int y, int w, int h, unsigned char* rgb, int dx, int dy, int dw) {
    // Reading the root gives what the screen shows, windows overlapping the client included. The
    // rectangle must lie within the screen, or the server refuses the request.
    XImage* image = XGetImage(g_xdisplay, DefaultRootWindow(g_xdisplay), x, y, (unsigned)w,
                              (unsigned)h, AllPlanes, ZPixmap);
    if (!image) return false;
    int rs = ShiftOf(image->red_mask), gs = ShiftOf(image->green_mask),
        bs = ShiftOf(image->blue_mask);
    bool direct = image->bits_per_pixel == 32 && image->byte_order == LSBFirst;
    for (int row = 0; row < h; ++row) {
        unsigned char* out = rgb + ((size_t)(dy + row) * (size_t)dw + (size_t)dx) * 3;
        const uint32_t* in = (const uint32_t*)(image->data + (size_t)row * image->bytes_per_line);
        for (int col = 0; col < w; ++col) {
            // Pixels of 32 bits in LSB-first order are read straight from the row; XGetPixel
            // handles other layouts, more slowly. With the usual masks, 0x204060 becomes 0x20,
            // 0x40, 0x60.
            unsigned long p = direct ? in[col] : XGetPixel(image, col, row);
            out[0] = (unsigned char)((p & image->red_mask) >> rs);
            out[1] = (unsigned char)((p & image->green_mask) >> gs);
            out[2] = (unsigned char)((p & image->blue_mask) >> bs);
            out += 3;
        }
    }
    XDestroyImage(image);
    return true;
}

}  // namespace

bool Capture(Window w, Shot* shot) {
    if (!WindowShown(w)) return false;
    Rect client = ClientRect(w);
    if (client.width <= 0 || client.height <= 0) return false;
    // Taken before the read, as doneMs is after it, so the picture shows the screen at a moment
    // between the two.
    shot->timeMs = NowMs();
    shot->beforeMs = 0;
    shot->width = client.width;
    shot->height = client.height;
    shot->rgb.assign((size_t)client.width * (size_t)client.height * 3, 0);
    // Only the part on the screen can be read; the rest stays black.
    Rect screen = ScreenRect();
    int x0 = client.x < 0 ? 0 : client.x, y0 = client.y < 0 ? 0 : client.y;
    int x1 = client.x + client.width, y1 = client.y + client.height;
    if (x1 > screen.width) x1 = screen.width;
    if (y1 > screen.height) y1 = screen.height;
    if (x1 <= x0 || y1 <= y0) return false;
    // A client at x = -10, 640 wide, is read from screen column 0 for 630 columns and stored from
    // picture column 10, so picture coordinates stay those of the client.
    bool read = ReadRoot(x0, y0, x1 - x0, y1 - y0, shot->rgb.data(), x0 - client.x, y0 - client.y,
                         client.width);
    shot->doneMs = NowMs();
    return read;
}

Rgb ShotPixel(const Shot& shot, int x, int y) {
    // Points outside the picture read as black, like the parts Capture could not reach.
    if (x < 0 || y < 0 || x >= shot.width || y >= shot.height) return kBlack;
    const unsigned char* p = &shot.rgb[((size_t)y * (size_t)shot.width + (size_t)x) * 3];
    return Rgb{p[0], p[1], p[2]};
}

std::string SaveScreen(const std::string& name) {
    std::string path = TestOutputDir() + "/" + name + ".png";
    if (!g_xdisplay) return "";
    Rect screen = ScreenRect();
    std::vector<unsigned char> rgb((size_t)screen.width * (size_t)screen.height * 3, 0);
    if (!ReadRoot(0, 0, screen.width, screen.height, rgb.data(), 0, 0, screen.width)) return "";
    return WritePng(path, screen.width, screen.height, rgb.data()) ? path : "";
}

std::string SaveShot(const Shot& shot, const std::string& name) {
    std::string path = TestOutputDir() + "/" + name + ".png";
    return WritePng(path, shot.width, shot.height, shot.rgb.data()) ? path : "";
}
