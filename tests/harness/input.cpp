/*
 * Drives windows with input along separate paths: keys, ordinary mouse moves and window requests
 * run xdotool as a child process, ClickTogether queues XTEST events on the harness's own
 * connection, and close requests go out as client messages. Pointer calls take client coordinates
 * and add the client area's position as read at that moment, so a window that moves afterwards is
 * missed. A true result means that the request was issued; resizing, moving and minimising do not
 * wait for the effect. The focus functions poll the server instead, since typed keys go wherever
 * its focus is.
 */
#include "input.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "child_process.h"
#include "client_message.h"
#include "screen.h"
#include "session.h"

namespace {

bool Xdotool(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunTool(argv, DisplayEnvironment(), TestOutputDir() + "/tools.log") == 0;
}

std::string Id(Window w) { return std::to_string((unsigned long)w); }

const int kFocusMs = 5000;

// The server's keyboard focus is w or a window inside it.
bool HasFocus(Window w) {
    // The focus may be on a child, so the search climbs from the focus towards the root. None and
    // PointerRoot are not real windows and must not reach XQueryTree; both end the loop with
    // false.
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(g_xdisplay, &focus, &revert);
    while (focus != 0 && focus != PointerRoot) {
        if (focus == w) return true;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(g_xdisplay, focus, &root, &parent, &children, &count)) return false;
        if (children) XFree(children);
        // The comparison with w comes first in each round, so a w that is itself a child of the
        // root has been matched before the climb stops here.
        if (parent == root) return false;
        focus = parent;
    }
    return false;
}

// Where the pointer is on the screen.
bool PointerAt(int* x, int* y) {
    Window root = 0, child = 0;
    int wx = 0, wy = 0;
    unsigned mask = 0;
    return XQueryPointer(g_xdisplay, DefaultRootWindow(g_xdisplay), &root, &child, x, y, &wx, &wy,
                         &mask);
}

}  // namespace

bool PointerOver(Window w) {
    int x = 0, y = 0;
    if (!PointerAt(&x, &y)) return false;
    Rect c = ClientArea(g_xdisplay, w);
    // The right and bottom edges are exclusive: a client at x 100 that is 640 wide holds the
    // pointer from 100 to 739.
    return x >= c.x && y >= c.y && x < c.x + c.width && y < c.y + c.height;
}

namespace {

// HasFocus is false for PointerRoot, so that case needs its own check: the server then sends keys
// to the window under the pointer.
bool KeysReach(Window w) {
    if (HasFocus(w)) return true;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(g_xdisplay, &focus, &revert);
    return focus == PointerRoot && PointerOver(w);
}

}  // namespace

std::string DescribeFocus() {
    Window focus = 0;
    int revert = 0, x = -1, y = -1;
    XGetInputFocus(g_xdisplay, &focus, &revert);
    PointerAt(&x, &y);
    char text[96];
    if (focus == PointerRoot || focus == 0) {
        snprintf(text, sizeof text, "focus %s, pointer at %d,%d", focus ? "PointerRoot" : "None", x,
                 y);
    } else {
        snprintf(text, sizeof text, "focus 0x%lx, pointer at %d,%d", (unsigned long)focus, x, y);
    }
    return text;
}

bool WaitForKeyboard(Window w, int timeoutMs, std::string* why) {
    // The condition is tested before the clock, so a timeout of 0 still checks once. *why is
    // written only on failure.
    long long deadline = NowMs() + timeoutMs;
    while (!KeysReach(w)) {
        if (NowMs() >= deadline) {
            *why = "keys go elsewhere: " + DescribeFocus() + ", the window at " +
                   Describe(ClientArea(g_xdisplay, w));
            return false;
        }
        usleep(10000);
    }
    return true;
}

bool FocusWindow(Window w) {
    bool asked = WindowManagerRunning(g_displayName) ? Xdotool({"windowactivate", "--sync", Id(w)})
                                                     : Xdotool({"windowfocus", "--sync", Id(w)});
    if (!asked) return false;
    // A manager that says the window is active may still be acting on
    // earlier requests (a storm's minimises and restores): keys typed before
    // the server's focus is on the window would go elsewhere.
    long long deadline = NowMs() + kFocusMs;
    while (!HasFocus(w)) {
        if (NowMs() >= deadline) return false;
        usleep(10000);
    }
    return true;
}

bool PressKeys(const char* keys) { return Xdotool({"key", keys}); }
// The key stays down on the server after xdotool exits, until KeyUp releases it.
bool KeyDown(const char* key) { return Xdotool({"keydown", key}); }
bool KeyUp(const char* key) { return Xdotool({"keyup", key}); }

bool MovePointer(Window w, int x, int y) {
    Rect client = ClientArea(g_xdisplay, w);
    return Xdotool(
        {"mousemove", "--sync", std::to_string(client.x + x), std::to_string(client.y + y)});
}

bool MouseDown(Window w, int x, int y) {
    Rect client = ClientArea(g_xdisplay, w);
    // Move and press go in one xdotool command, and --sync holds the press back until the pointer
    // has moved. With the client at (100, 50), the point (10, 20) is pressed at (110, 70) on the
    // screen.
    return Xdotool({"mousemove", "--sync", std::to_string(client.x + x),
                    std::to_string(client.y + y), "mousedown", "1"});
}

bool MouseUp() { return Xdotool({"mouseup", "1"}); }

bool ClickTogether(Window w, int x, int y) {
    // xdotool's click waits between the press and the release; XTEST here
    // does not.
    Rect client = ClientArea(g_xdisplay, w);
    if (!XTestFakeMotionEvent(g_xdisplay, -1, client.x + x, client.y + y, CurrentTime)) {
        return false;
    }
    // The motion is completed first, which leaves the press and the release alone in the request
    // buffer; the XSync after them sends both together.
    XSync(g_xdisplay, False);
    bool sent = XTestFakeButtonEvent(g_xdisplay, 1, True, CurrentTime) &&
                XTestFakeButtonEvent(g_xdisplay, 1, False, CurrentTime);
    XSync(g_xdisplay, False);
    return sent;
}

bool ResizeWindow(Window w, int width, int height) {
    return Xdotool({"windowsize", Id(w), std::to_string(width), std::to_string(height)});
}

bool MoveWindow(Window w, int x, int y) {
    return Xdotool({"windowmove", Id(w), std::to_string(x), std::to_string(y)});
}

bool MinimiseWindow(Window w) { return Xdotool({"windowminimize", Id(w)}); }

// Unlike FocusWindow, this does not wait for the activation.
bool ActivateWindow(Window w) { return Xdotool({"windowactivate", Id(w)}); }

bool SendDeleteWindow(Window w) {
    // Addressed to w itself, so the window manager takes no part; WmCloseWindow sends to the root,
    // where the manager listens.
    return SendClientMessage(g_xdisplay, w, w, "WM_PROTOCOLS",
                             (long)XInternAtom(g_xdisplay, "WM_DELETE_WINDOW", False), CurrentTime);
}

bool DestroyFromOutside(Window w) {
    XDestroyWindow(g_xdisplay, w);
    // The round trip makes the server carry out the destroy before the caller goes on.
    XSync(g_xdisplay, False);
    return true;
}

bool WmCloseWindow(Window w) {
    // What a pager or `wmctrl -c` sends (source 2: the user's direct request);
    // the manager then asks the window.
    return SendClientMessage(g_xdisplay, DefaultRootWindow(g_xdisplay), w, "_NET_CLOSE_WINDOW",
                             CurrentTime, 2);
}

bool ClickCloseBox(WindowId w) {
    Rect outer = OuterRect(w);
    Extents frame = ReadFrameExtents(g_xdisplay, w);
    // Without a top extent there is no title bar to click on.
    if (frame.top <= 0) return false;
    // Ten pixels in from the inner edge of the right border: an outer rectangle at x 100, 650
    // wide, with a right border of 5 gives 735.
    int x = outer.x + outer.width - frame.right - 10;
    int y = outer.y + frame.top / 2;
    return Xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y), "click", "1"});
}
