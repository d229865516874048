/*
 * Drives a window from outside: keys, mouse, focus and geometry go through the xdotool command,
 * while the two close requests are client messages sent over g_xdisplay. A true result means the
 * tool returned 0 or the event was sent, not that the window has reacted.
 */
#include "input.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "process.h"
#include "screen.h"
#include "session.h"

namespace {

bool Xdotool(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunTool(argv, DisplayEnvironment(), TestOutputDir() + "/tools.log") == 0;
}

std::string Id(Window w) { return std::to_string((unsigned long)w); }

}  // namespace

bool FocusWindow(Window w) {
    // Activation is a request to the window manager, so without one the input focus is set
    // directly.
    if (WindowManagerRunning()) return Xdotool({"windowactivate", "--sync", Id(w)});
    return Xdotool({"windowfocus", "--sync", Id(w)});
}

bool PressKeys(const char* keys) { return Xdotool({"key", keys}); }
bool KeyDown(const char* key) { return Xdotool({"keydown", key}); }
bool KeyUp(const char* key) { return Xdotool({"keyup", key}); }

bool MouseDown(Window w, int x, int y) {
    // x and y count from the client area's corner: with the client at (100, 80), (5, 7) presses at
    // (105, 87). The button stays down until MouseUp.
    Rect client = ClientRect(w);
    return Xdotool({"mousemove", "--sync", std::to_string(client.x + x),
                    std::to_string(client.y + y), "mousedown", "1"});
}

bool MouseUp() { return Xdotool({"mouseup", "1"}); }

bool ResizeWindow(Window w, int width, int height) {
    return Xdotool({"windowsize", Id(w), std::to_string(width), std::to_string(height)});
}

bool MoveWindow(Window w, int x, int y) {
    return Xdotool({"windowmove", Id(w), std::to_string(x), std::to_string(y)});
}

bool MinimiseWindow(Window w) { return Xdotool({"windowminimize", Id(w)}); }

bool ActivateWindow(Window w) { return Xdotool({"windowactivate", Id(w)}); }

bool SendDeleteWindow(Window w) {
    XEvent e;
    memset(&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(g_xdisplay, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = (long)XInternAtom(g_xdisplay, "WM_DELETE_WINDOW", False);
    e.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the message goes to the client that created the window, so no
    // window manager is needed.
    bool sent = XSendEvent(g_xdisplay, w, False, NoEventMask, &e) != 0;
    XFlush(g_xdisplay);
    return sent;
}

bool WmCloseWindow(Window w) {
    // What a pager or `wmctrl -c` sends: the manager then asks the window.
    XEvent e;
    memset(&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(g_xdisplay, "_NET_CLOSE_WINDOW", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = CurrentTime;
    e.xclient.data.l[1] = 2;  // source: a pager, the user's direct request
    // Sent to the root window, where the manager listens; xclient.window still names the window to
    // close.
    bool sent = XSendEvent(g_xdisplay, DefaultRootWindow(g_xdisplay), False,
                           SubstructureRedirectMask | SubstructureNotifyMask, &e) != 0;
    XFlush(g_xdisplay);
    return sent;
}

bool ClickCloseBox(WindowId w) {
    Rect outer = OuterRect(w);
    Extents frame = FrameExtents(w);
    if (frame.top <= 0) return false;
    // Aims 10 pixels inside the right border, halfway down the title bar: x 100, width 648 and
    // right 4 give 734.
    int x = outer.x + outer.width - frame.right - 10;
    int y = outer.y + frame.top / 2;
    return Xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y), "click", "1"});
}
