// Finding a window by its title and asking the X server where it is: what
// the end-to-end tests, the layer tests and the benchmarks share. Xlib's
// types are named without its header, whose macros clash with GoogleTest.
#pragma once

#include <sys/types.h>

#include <string>

struct _XDisplay;                // Xlib's Display
typedef unsigned long WindowId;  // an X window (Xlib's Window)

struct Rect {
    int x, y, width, height;
    bool operator==(const Rect& o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
    bool operator!=(const Rect& o) const { return !(*this == o); }
};

// "640x480+0+0"
std::string Describe(const Rect& r);

struct Extents {
    int left, right, top, bottom;
    bool operator==(const Extents& o) const {
        return left == o.left && right == o.right && top == o.top && bottom == o.bottom;
    }
};

// The window with exactly this WM_NAME among the root's windows and their
// descendants (a manager's frames), a viewable one before any other; 0 when
// there is none.
WindowId FindTitledWindow(_XDisplay* d, const char* title);

// Polls every pollMs for a viewable one; 0 when none appears within
// timeoutMs, or once `owner` (when not -1) has ended.
WindowId WaitForTitledWindow(_XDisplay* d, const char* title, int timeoutMs, pid_t owner = -1,
                             int pollMs = 20);

// Mapped, and its ancestors too.
bool WindowViewable(_XDisplay* d, WindowId w);

// The window's inside (its client area) in root coordinates; zero sizes when
// it is gone.
Rect ClientArea(_XDisplay* d, WindowId w);

// _NET_FRAME_EXTENTS that the window manager set on w; zero without any.
Extents ReadFrameExtents(_XDisplay* d, WindowId w);

// The root window's size.
Rect RootArea(_XDisplay* d);

// Up to `max` items of a format-32 property of w of this type, as longs;
// how many were read.
int ReadLongProperty(_XDisplay* d, WindowId w, const char* property, unsigned long type, long* out,
                     int max);

// Whether the root window lists the atom in _NET_SUPPORTED (what the
// window manager says it does).
bool ManagerSupports(_XDisplay* d, const char* atom);

// The atoms of the window's _NET_WM_STATE by name, space-separated ("none"
// without any): what the manager says of the window, for a failure's message.
std::string DescribeWmState(_XDisplay* d, WindowId w);
// Whether the window is viewable, and its ICCCM WM_STATE ("normal",
// "iconic", "withdrawn", or "none" where the manager set none): a window
// that a manager lost or hid, for a failure's message.
std::string DescribeMapState(_XDisplay* d, WindowId w);
