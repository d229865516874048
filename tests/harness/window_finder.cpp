/*
 * Searches an X display's window tree for an exact title and reads windows' geometry, properties
 * and state, some of it as text. The waiting search polls the one-shot search, which walks down
 * from the root window. The property readers share one helper that reports how many values it
 * copied, so an absent property ends as zeros, false or a word such as "none". Nothing is kept
 * between calls, and the caller opens and closes the connection.
 */
#include "window_finder.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <string.h>
#include <unistd.h>

#include "child_process.h"

namespace {

// Top-level clients sit at most a few levels down (root, frame, the
// manager's wrapper, the client).
const int kMaxDepth = 4;

// Depth first, a window before its children. `any` keeps the first title match, viewable or not; a
// viewable match ends the whole walk, since each level's loop stops once `viewable` is set.
void FindIn(Display* d, Window w, const char* title, int depth, Window* viewable, Window* any) {
    char* name = nullptr;
    if (XFetchName(d, w, &name) && name) {
        bool match = strcmp(name, title) == 0;
        XFree(name);
        if (match) {
            if (!*any) *any = w;
            if (WindowViewable(d, w)) {
                *viewable = w;
                return;
            }
        }
    }
    // The root is depth 0, so windows at depth 4 still have their titles compared but their
    // children are not visited.
    if (depth >= kMaxDepth) return;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(d, w, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !*viewable; ++i)
            FindIn(d, children[i], title, depth + 1, viewable, any);
        if (children) XFree(children);
    }
}

}  // namespace

WindowId FindTitledWindow(Display* d, const char* title) {
    Window viewable = 0, any = 0;
    FindIn(d, DefaultRootWindow(d), title, 0, &viewable, &any);
    // The fallback may be unmapped, which is why WaitForTitledWindow checks viewability again.
    return viewable ? viewable : any;
}

// Looks at least once, even with a timeout of 0. A match that never becomes viewable counts as not
// found and gives 0.
WindowId WaitForTitledWindow(Display* d, const char* title, int timeoutMs, pid_t owner,
                             int pollMs) {
    long long deadline = NowMs() + timeoutMs;
    for (;;) {
        Window w = FindTitledWindow(d, title);
        if (w && WindowViewable(d, w)) return w;
        if (NowMs() >= deadline || (owner > 0 && !IsRunning(owner))) return 0;
        usleep((useconds_t)pollMs * 1000);
    }
}

bool WindowViewable(Display* d, WindowId w) {
    XWindowAttributes a;
    return XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable;
}

// Width 800, height 600 at x 10, y -5 gives "800x600+10+-5".
std::string Describe(const Rect& r) {
    return std::to_string(r.width) + "x" + std::to_string(r.height) + "+" + std::to_string(r.x) +
           "+" + std::to_string(r.y);
}

Rect ClientArea(Display* d, WindowId w) {
    Rect r = {0, 0, 0, 0};
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a)) return r;
    Window child = 0;
    // The attributes' x and y are relative to the parent, which may be a manager's frame;
    // translating the window's origin gives root coordinates.
    XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &r.x, &r.y, &child);
    r.width = a.width;
    r.height = a.height;
    return r;
}

int ReadLongProperty(Display* d, WindowId w, const char* property, unsigned long type, long* out,
                     int max) {
    Atom atom = XInternAtom(d, property, False);
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    int n = 0;
    if (XGetWindowProperty(d, w, atom, 0, max, False, type, &actual, &format, &count, &after,
                           &data) == Success &&
        data && format == 32) {
        // Xlib hands over format 32 data as an array of long, even where long has 64 bits, hence
        // the cast.
        for (unsigned long i = 0; i < count && n < max; ++i) out[n++] = ((long*)data)[i];
    }
    if (data) XFree(data);
    return n;
}

Extents ReadFrameExtents(Display* d, WindowId w) {
    long e[4] = {0, 0, 0, 0};
    ReadLongProperty(d, w, "_NET_FRAME_EXTENTS", XA_CARDINAL, e, 4);
    return Extents{(int)e[0], (int)e[1], (int)e[2], (int)e[3]};
}

bool ManagerSupports(Display* d, const char* atom) {
    long supported[512];
    int n = ReadLongProperty(d, DefaultRootWindow(d), "_NET_SUPPORTED", XA_ATOM, supported, 512);
    long wanted = (long)XInternAtom(d, atom, False);
    for (int i = 0; i < n; ++i) {
        if (supported[i] == wanted) return true;
    }
    return false;
}

std::string DescribeWmState(Display* d, WindowId w) {
    long atoms[16];
    int n = ReadLongProperty(d, w, "_NET_WM_STATE", XA_ATOM, atoms, 16);
    std::string names;
    for (int i = 0; i < n; ++i) {
        char* name = XGetAtomName(d, (Atom)atoms[i]);
        if (!name) continue;
        names += (names.empty() ? "" : " ") + std::string(name);
        XFree(name);
    }
    return names.empty() ? "none" : names;
}

std::string DescribeMapState(Display* d, WindowId w) {
    std::string map = WindowViewable(d, w) ? "viewable" : "not viewable";
    long state[2];
    Atom wmState = XInternAtom(d, "WM_STATE", False);
    // The property's type is the WM_STATE atom itself, not a predefined one.
    if (ReadLongProperty(d, w, "WM_STATE", wmState, state, 2) < 1) return map + ", WM_STATE none";
    // ICCCM defines no state 2, so it prints as its number, as do values outside the table.
    const char* names[] = {"withdrawn", "normal", "2", "iconic"};
    std::string name = state[0] >= 0 && state[0] <= 3 ? names[state[0]] : std::to_string(state[0]);
    return map + ", WM_STATE " + name;
}

Rect RootArea(Display* d) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, DefaultRootWindow(d), &a)) return Rect{0, 0, 0, 0};
    return Rect{0, 0, a.width, a.height};
}
