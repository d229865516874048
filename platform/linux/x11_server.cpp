#include "x11_server.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <string.h>

#include "x11_errors.h"
#include "x11_window.h"

namespace {

// Up to `most` 32-bit items of the property `property` of `of` when it is of
// `type`, copied into `items`; how many, or -1 when it is not there so.
long ReadItems(Display* display, Window of, Atom property, Atom type, long* items, long most) {
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long read = -1;
    if (XGetWindowProperty(display, of, property, 0, most, False, type, &actual, &format, &count,
                           &after, &data) == Success &&
        actual == type && format == 32 && data) {
        read = (long)count < most ? (long)count : most;
        for (long i = 0; i < read; ++i) items[i] = ((long*)data)[i];
    }
    if (data) XFree(data);
    return read;
}

// Whether the atom list `property` of `of` holds `name`, reading at most
// `most` atoms of it (managers list well under a thousand).
const long kMostAtoms = 1024;

bool AtomListed(Display* display, Window of, LinuxX11AtomId property, LinuxX11AtomId name,
                long most) {
    Atom wanted = LinuxX11Atom(display, name);
    long atoms[kMostAtoms];
    long count = ReadItems(display, of, LinuxX11Atom(display, property), XA_ATOM, atoms,
                           most < kMostAtoms ? most : kMostAtoms);
    for (long i = 0; i < count; ++i) {
        if ((Atom)atoms[i] == wanted) return true;
    }
    return false;
}

// The window named by `of`'s _NET_SUPPORTING_WM_CHECK, or 0.
Window CheckWindowOf(Display* display, Window of, Atom check) {
    long named = 0;
    return ReadItems(display, of, check, XA_WINDOW, &named, 1) == 1 ? (Window)(unsigned long)named
                                                                    : 0;
}

Bool IsUnmapOf(Display*, XEvent* event, XPointer window) {
    return event->type == UnmapNotify && event->xunmap.window == *(Window*)window;
}

}  // namespace

bool LinuxWindowManagerPresent(SDL_Window* window) {
    Display* display = nullptr;
    if (!LinuxX11WindowOf(window, &display, nullptr)) return false;
    Atom check = LinuxX11Atom(display, kAtomNetSupportingWmCheck);
    Window child = CheckWindowOf(display, DefaultRootWindow(display), check);
    if (!child) return false;
    // A check window left behind by a manager that has gone fails with
    // BadWindow; the property request asks for nothing else.
    LinuxBeginX11Trap(display);
    Window self = CheckWindowOf(display, child, check);
    return LinuxEndX11Trap(display) && self == child;
}

bool LinuxSubstructureHeld(SDL_Window* window) {
    Display* display = nullptr;
    if (!LinuxX11WindowOf(window, &display, nullptr)) return false;
    XWindowAttributes root;
    return XGetWindowAttributes(display, DefaultRootWindow(display), &root) &&
           (root.all_event_masks & SubstructureRedirectMask) != 0;
}

bool LinuxSetUnmanaged(SDL_Window* window, bool unmanaged) {
    Display* display = nullptr;
    Window xwindow = 0;
    if (!LinuxX11WindowOf(window, &display, &xwindow)) return false;
    XWithdrawWindow(display, xwindow, DefaultScreen(display));
    XSetWindowAttributes attributes;
    attributes.override_redirect = unmanaged ? True : False;
    XChangeWindowAttributes(display, xwindow, CWOverrideRedirect, &attributes);
    // SDL takes an unmap for a minimise, and the map that follows a
    // reparenting for none: this one, the layer's own, never reaches it.
    XSync(display, False);
    XEvent event;
    while (XCheckIfEvent(display, &event, IsUnmapOf, (XPointer)&xwindow)) {
    }
    return true;
}

namespace {

Atom g_hideStateAtom = None;

Bool IsHideOf(Display*, XEvent* event, XPointer window) {
    Window of = *(Window*)window;
    if (event->type == UnmapNotify) return event->xunmap.window == of;
    return event->type == PropertyNotify && event->xproperty.window == of &&
           event->xproperty.atom == g_hideStateAtom;
}

// Says whether an unmap was among them.
bool DropHides(Display* display, Window xwindow) {
    XSync(display, False);
    g_hideStateAtom = LinuxX11Atom(display, kAtomNetWmState);
    XEvent event;
    bool unmapped = false;
    while (XCheckIfEvent(display, &event, IsHideOf, (XPointer)&xwindow)) {
        unmapped = unmapped || event.type == UnmapNotify;
    }
    return unmapped;
}

// A manager that lets go of the window may finish only after the window is
// mapped again, and unmap it then: it is mapped once more, and counts as
// mapped on the root once it has stayed so this long. Given back, it is the
// manager that maps it: viewable is done.
const Uint32 kStaysMappedMs = 30;

}  // namespace

namespace {

// Whether the window's WM_STATE says that a manager holds it (normal or
// iconic); a withdrawn window has none, or says so.
bool ManagerHolds(Display* display, Window xwindow) {
    Atom wmState = LinuxX11Atom(display, kAtomWmState);
    const long kWithdrawnState = 0;
    long state = kWithdrawnState;
    return ReadItems(display, xwindow, wmState, wmState, &state, 1) == 1 &&
           state != kWithdrawnState;
}

}  // namespace

bool LinuxAwaitManager(SDL_Window* window, bool mapped, bool onRoot, Uint32 ms) {
    Display* display = nullptr;
    Window xwindow = 0;
    if (!LinuxX11WindowOf(window, &display, &xwindow)) return false;
    Uint32 start = SDL_GetTicks();
    Uint32 mappedSince = start;
    for (;;) {
        if (DropHides(display, xwindow) && mapped) {
            XMapRaised(display, xwindow);
            mappedSince = SDL_GetTicks();
        }
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, xwindow, &attributes)) return false;
        // A manager that has let go has withdrawn the window's WM_STATE too:
        // it is done with the window, and unframes or unmaps it no more.
        bool stayed = !onRoot || SDL_GetTicks() - mappedSince >= kStaysMappedMs;
        bool done = mapped ? attributes.map_state == IsViewable && stayed
                           : attributes.map_state == IsUnmapped && !ManagerHolds(display, xwindow);
        done = done && (!onRoot || LinuxWindowOnRoot(window));
        if (done) return true;
        if (SDL_GetTicks() - start >= ms) return false;
        struct pollfd connection = {ConnectionNumber(display), POLLIN, 0};
        poll(&connection, 1, 1);
    }
}

namespace {

// The window's parent and the root; false where the server cannot tell.
bool ParentOf(Display* display, Window xwindow, Window* parent, Window* root) {
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, xwindow, root, parent, &children, &count)) return false;
    if (children) XFree(children);
    return true;
}

}  // namespace

bool LinuxWindowOnRoot(SDL_Window* window) {
    Display* display = nullptr;
    Window xwindow = 0, parent = 0, root = 0;
    if (!LinuxX11WindowOf(window, &display, &xwindow)) return true;
    if (!ParentOf(display, xwindow, &parent, &root)) return true;
    return parent == root;
}

bool LinuxParentFrame(SDL_Window* window, int* top, int* left, int* bottom, int* right) {
    Display* display = nullptr;
    Window xwindow = 0, parent = 0, root = 0;
    if (!LinuxX11WindowOf(window, &display, &xwindow)) return false;
    if (!ParentOf(display, xwindow, &parent, &root)) return false;
    XWindowAttributes outer, inner;
    if (parent == root || !XGetWindowAttributes(display, parent, &outer) ||
        !XGetWindowAttributes(display, xwindow, &inner)) {
        return false;
    }
    *left = inner.x + inner.border_width;
    *top = inner.y + inner.border_width;
    *right = outer.width - inner.width - *left - inner.border_width;
    *bottom = outer.height - inner.height - *top - inner.border_width;
    return true;
}

namespace {

Atom g_checkAtom = None;
Window g_watchedCheck = 0;

}  // namespace

void LinuxWatchWindowManager(SDL_Window* window) {
    Display* display = nullptr;
    if (!LinuxX11WindowOf(window, &display, nullptr)) return;
    Window root = DefaultRootWindow(display);
    g_checkAtom = LinuxX11Atom(display, kAtomNetSupportingWmCheck);
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, root, &attributes) &&
        !(attributes.your_event_mask & PropertyChangeMask)) {
        XSelectInput(display, root, attributes.your_event_mask | PropertyChangeMask);
    }
    Window check = CheckWindowOf(display, root, g_checkAtom);
    if (check && check != g_watchedCheck) {
        // One left behind by a manager that has gone fails with BadWindow.
        LinuxBeginX11Trap(display);
        XSelectInput(display, check, StructureNotifyMask);
        if (!LinuxEndX11Trap(display)) check = 0;
    }
    g_watchedCheck = check;
}

bool LinuxIsWindowManagerChange(const SDL_SysWMmsg* msg) {
    if (!msg || msg->subsystem != SDL_SYSWM_X11 || g_checkAtom == None) return false;
    const XEvent& event = msg->msg.x11.event;
    if (event.type == PropertyNotify) {
        return event.xproperty.atom == g_checkAtom &&
               event.xproperty.window == DefaultRootWindow(event.xproperty.display);
    }
    return event.type == DestroyNotify && g_watchedCheck &&
           event.xdestroywindow.window == g_watchedCheck;
}

bool LinuxManagerTellsFrames(SDL_Window* window) {
    Display* display = nullptr;
    Window xwindow = 0;
    if (!LinuxX11WindowOf(window, &display, &xwindow)) return false;
    // Managers list well under a thousand atoms.
    return AtomListed(display, DefaultRootWindow(display), kAtomNetSupported, kAtomNetFrameExtents,
                      1024);
}

namespace {

// The window's X map state, or -1 when the server cannot be asked.
int MapState(SDL_Window* window) {
    Display* display = nullptr;
    Window xwindow = 0;
    if (!LinuxX11WindowOf(window, &display, &xwindow)) return -1;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, xwindow, &attributes)) return -1;
    return attributes.map_state;
}

}  // namespace

bool LinuxWindowViewable(SDL_Window* window) {
    int state = MapState(window);
    return state < 0 || state == IsViewable;
}

bool LinuxRequestMap(SDL_Window* window) {
    Display* display = nullptr;
    Window xwindow = 0;
    if (!LinuxX11WindowOf(window, &display, &xwindow)) return false;
    XMapRaised(display, xwindow);
    XFlush(display);
    return true;
}

bool LinuxWindowMapped(SDL_Window* window) {
    int state = MapState(window);
    return state < 0 || state != IsUnmapped;
}

void LinuxMakeTopLevel(SDL_Window* window, bool decorated) {
    Display* display = nullptr;
    Window xwindow = 0;
    if (!LinuxX11WindowOf(window, &display, &xwindow)) return;
    // Named once, the atom makes SDL's later border changes Motif hints too.
    LinuxX11Atom(display, kAtomMotifWmHints);
    Window parent = 0;
    if (!XGetTransientForHint(display, xwindow, &parent)) return;
    XDeleteProperty(display, xwindow, XA_WM_TRANSIENT_FOR);
    LinuxRequestDecorations(window, decorated);
}

bool LinuxWindowIconic(SDL_Window* window) {
    Display* display = nullptr;
    Window xwindow = 0;
    if (!LinuxX11WindowOf(window, &display, &xwindow)) return true;
    Atom wmState = LinuxX11Atom(display, kAtomWmState);
    const long kIconicState = 3;
    long state = 0;
    return ReadItems(display, xwindow, wmState, wmState, &state, 1) == 1 && state == kIconicState;
}

bool LinuxRemapAfresh(SDL_Window* window) {
    Display* display = nullptr;
    Window xwindow = 0;
    if (!LinuxX11WindowOf(window, &display, &xwindow)) return false;
    // Withdrawn (the unmap and the synthetic UnmapNotify to the root that
    // ICCCM asks for), the manager forgets the window; mapped again, it
    // manages it as a new one.
    XWithdrawWindow(display, xwindow, DefaultScreen(display));
    XMapRaised(display, xwindow);
    XFlush(display);
    return true;
}

bool LinuxRequestGeometry(SDL_Window* window, int x, int y, int width, int height, bool fixedSize) {
    Display* display = nullptr;
    Window xwindow = 0;
    if (!LinuxX11WindowOf(window, &display, &xwindow)) return false;
    if (fixedSize) {
        // A manager keeps a window within its size hints: SDL pins a fixed
        // size there, so the hints move with the size.
        XSizeHints* hints = XAllocSizeHints();
        if (!hints) return false;
        long supplied = 0;
        XGetWMNormalHints(display, xwindow, hints, &supplied);
        hints->flags |= PMinSize | PMaxSize;
        hints->min_width = hints->max_width = width;
        hints->min_height = hints->max_height = height;
        XSetWMNormalHints(display, xwindow, hints);
        XFree(hints);
    }
    XMoveResizeWindow(display, xwindow, x, y, (unsigned)width, (unsigned)height);
    XFlush(display);
    return true;
}

bool LinuxServerSaysFullscreen(SDL_Window* window) {
    Display* display = nullptr;
    Window xwindow = 0;
    if (!LinuxX11WindowOf(window, &display, &xwindow)) return false;
    return AtomListed(display, xwindow, kAtomNetWmState, kAtomNetWmStateFullscreen, 64);
}

namespace {

// Sends the window manager a client message about the window, as EWMH has
// an application send it (to the root, for the manager to take), without
// waiting for the answer.
void SendToManager(Display* display, Window xwindow, LinuxX11AtomId type, long l0, long l1, long l2,
                   long l3) {
    XEvent event;
    memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = xwindow;
    event.xclient.message_type = LinuxX11Atom(display, type);
    event.xclient.format = 32;
    event.xclient.data.l[0] = l0;
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display);
}

const long kFromApplication = 1;  // EWMH's source indication

// Asks the manager to add or remove one or two of the window's
// _NET_WM_STATE atoms (second may be -1), without waiting for the answer.
void RequestState(SDL_Window* window, bool add, LinuxX11AtomId first, int second) {
    Display* display = nullptr;
    Window xwindow = 0;
    if (!LinuxX11WindowOf(window, &display, &xwindow)) return;
    const long kRemove = 0, kAdd = 1;
    SendToManager(
        display, xwindow, kAtomNetWmState, add ? kAdd : kRemove, (long)LinuxX11Atom(display, first),
        second >= 0 ? (long)LinuxX11Atom(display, (LinuxX11AtomId)second) : 0, kFromApplication);
}

}  // namespace

bool LinuxServerSaysMaximized(SDL_Window* window) {
    Display* display = nullptr;
    Window xwindow = 0;
    if (!LinuxX11WindowOf(window, &display, &xwindow)) return false;
    return AtomListed(display, xwindow, kAtomNetWmState, kAtomNetWmStateMaximizedVert, 64) ||
           AtomListed(display, xwindow, kAtomNetWmState, kAtomNetWmStateMaximizedHorz, 64);
}

bool LinuxFrameExtentsSet(SDL_Window* window) {
    Display* display = nullptr;
    Window xwindow = 0;
    if (!LinuxX11WindowOf(window, &display, &xwindow)) return false;
    long extents[4];
    return ReadItems(display, xwindow, LinuxX11Atom(display, kAtomNetFrameExtents), XA_CARDINAL,
                     extents, 4) == 4;
}

void LinuxRequestActivation(SDL_Window* window) {
    Display* display = nullptr;
    Window xwindow = 0;
    if (!LinuxX11WindowOf(window, &display, &xwindow)) return;
    SendToManager(display, xwindow, kAtomNetActiveWindow, kFromApplication, CurrentTime, 0, 0);
}

void LinuxRequestFocus(SDL_Window* window) {
    Display* display = nullptr;
    Window xwindow = 0;
    if (!LinuxX11WindowOf(window, &display, &xwindow)) return;
    XSetInputFocus(display, xwindow, RevertToPointerRoot, CurrentTime);
    XFlush(display);
}

void LinuxRequestFullscreenState(SDL_Window* window, bool fullscreen) {
    RequestState(window, fullscreen, kAtomNetWmStateFullscreen, -1);
}

void LinuxRequestUnmaximize(SDL_Window* window) {
    RequestState(window, false, kAtomNetWmStateMaximizedVert, kAtomNetWmStateMaximizedHorz);
}

bool LinuxRequestDecorations(SDL_Window* window, bool decorated) {
    Display* display = nullptr;
    Window xwindow = 0;
    if (!LinuxX11WindowOf(window, &display, &xwindow)) return false;
    // flags (decorations given), functions, decorations, input mode, status
    const long kDecorationsGiven = 2;
    long hints[5] = {kDecorationsGiven, 0, decorated ? 1 : 0, 0, 0};
    Atom motif = LinuxX11Atom(display, kAtomMotifWmHints);
    XChangeProperty(display, xwindow, motif, motif, 32, PropModeReplace, (unsigned char*)hints, 5);
    XFlush(display);
    return true;
}

bool LinuxHoldServer(SDL_Window* window, bool hold) {
    Display* display = nullptr;
    if (!LinuxX11WindowOf(window, &display, nullptr)) return false;
    if (hold) {
        XGrabServer(display);
    } else {
        XUngrabServer(display);
        XFlush(display);
    }
    return true;
}

void LinuxAwaitServer(SDL_Window* window, Uint32 ms) {
    Display* display = nullptr;
    Window xwindow = 0;
    if (!LinuxX11WindowOf(window, &display, &xwindow)) {
        SDL_Delay(ms);
        return;
    }
    // A round trip may have read events along with its reply: those wait in
    // Xlib's queue, not on the socket.
    if (XEventsQueued(display, QueuedAlready) > 0) return;
    struct pollfd connection = {ConnectionNumber(display), POLLIN, 0};
    poll(&connection, 1, (int)ms);  // a signal ends it early, as it should
}
