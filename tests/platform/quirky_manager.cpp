// A tiling window manager for the tests with one quirk of a real one,
// chosen by its argument. It places every window at its own tile, answers
// every configure request with the rectangle it holds for the window (the
// tile, or the screen in full screen), names itself as a manager, lists the
// full-screen state and no frame extents, and frames nothing.
// - busy-leave: busy for a while with each leave of full screen, as Sway is
//   until the window has been drawn at its tile: during the leave it still
//   holds the full-screen rectangle.
// - drops-fullscreen: takes the window out of full screen by itself, back
//   to its tile, a moment after it gave it, once per leave (as KWin does now
//   and then just after the mode changed).
// - stale-screen: sizes a full-screen window to the screen as it knew it
//   before (Blackbox, herbstluftwm after a mode change): it learns the
//   screen's size only as it takes each full-screen request, after sizing.
// - keeps-screen: sizes every full-screen window to the screen as it was at
//   its start, whatever the mode since (herbstluftwm keeps its monitors).
// - late-stale-screen: gives full screen the screen's size, then, once its
//   answers have paused, sizes the window once more to the screen as it was
//   at its start (Blackbox's late configure to the screen it knew before the
//   mode change), once each time the screen has been that size again.
// - loses-window: the first time it is asked for full screen, unmaps the
//   window and forgets that it did, leaving it in its normal state; a
//   request to map it again goes unanswered, as pekwm now and then does. It
//   manages a withdrawn window anew when it is mapped again.
// - late-loses-window: as loses-window, but gives full screen first and
//   unmaps the window 150 ms later, once the program's wait for the answer
//   is over (as pekwm now and then does).
// - late-loses-maximized: as pekwm now and then: marks the window maximised
//   (_NET_WM_STATE's MAXIMIZED_VERT and MAXIMIZED_HORZ) a moment after each
//   leave of full screen, once the program has placed it, keeps the marks
//   on in full screen and takes them off when asked only outside it; the
//   first full screen given to a window so marked it loses as
//   late-loses-window does, and writes the lost window's state twice with
//   the unmap, the marks left on. SDL keeps a marked full-screen window
//   maximised and takes the unmap for a hide and a minimise; each change of
//   the state that it reads then (its own writing back of the state among
//   them) it takes for a minimise or a maximise in turn, and the last, in
//   the same pump, is a maximise.
// - late-retile: as keeps-screen, and lays out its window again at its tile
//   150 ms after each change of the screen's size, unless it has given it
//   full screen: a layout pass that lags behind, acting on a window that has
//   since been withdrawn and mapped by the client unmanaged.
// - no-ewmh: as twm, names itself nowhere and lists nothing (no
//   _NET_SUPPORTED, no check window) and knows no full screen, but holds the
//   root's substructure: it tiles nothing, puts a frame with a title bar
//   around each window it manages (the frame's corner where the window asks
//   to be) and lets go of a window that is withdrawn.
// usage: quirky_manager
//   busy-leave|drops-fullscreen|stale-screen|keeps-screen|late-stale-screen|
//   loses-window|late-loses-window|late-loses-maximized|late-retile|no-ewmh
//   (on DISPLAY; runs until ended)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdio.h>
#include <string.h>
#include <sys/select.h>
#include <sys/time.h>

namespace {

const int kTileX = 4, kTileY = 30, kTileWidth = 600, kTileHeight = 400;
const long kBusyMs = 200;
const long kDropAfterMs = 30;
const long kLateAfterMs = 150;

enum Quirk {
    kBusyLeave,
    kDropsFullscreen,
    kStaleScreen,
    kLosesWindow,
    kNoEwmh,
    kKeepsScreen,
    kLateStaleScreen,
    kLateLosesWindow,
    kLateLosesMaximized,
    kLateRetile
};
const int kQuirks = 10;
const char* const kQuirkNames[] = {"busy-leave",        "drops-fullscreen",  "stale-screen",
                                   "loses-window",      "no-ewmh",           "keeps-screen",
                                   "late-stale-screen", "late-loses-window", "late-loses-maximized",
                                   "late-retile"};
Quirk g_quirk = kBusyLeave;
bool g_dropsFullscreen = false;
int g_knownWidth = 0, g_knownHeight = 0;  // stale-screen: the screen as it knows it
bool g_lost = false;                      // loses-window: it has lost the window once
bool g_forgotten = false;                 // the window it lost, until withdrawn
// late-stale-screen: the screen's size at its start, when the late configure
// to it is due (0: not due), and whether the next full screen brings one.
int g_startWidth = 0, g_startHeight = 0;
long g_lateAt = 0;
bool g_lateArmed = true;
long g_loseAt = 0;  // late-loses-window: when the window is lost (0: not due)
// late-loses-maximized: when the window is marked maximised (0: not due),
// and whether it is (the full screen that follows loses it).
const long kMarkAfterMs = 100;
long g_markAt = 0;
bool g_marked = false;
bool g_full = false;  // it gave the window full screen
// late-retile: the screen's size as last seen, and when the window's layout
// is due again (0: not due).
int g_rootWidth = 0, g_rootHeight = 0;
long g_retileAt = 0;

Display* g_display;
Atom g_state, g_fullscreen, g_maximized[2];
Window g_window;  // the one window it manages, once mapped
bool g_busy = false;
long g_busyUntil = 0;
int g_heldX, g_heldY, g_heldWidth, g_heldHeight;  // what it answers requests with
// drops-fullscreen: when the full screen given is taken back (0: not due).
long g_dropAt = 0;
bool g_droppedSinceLeave = false;

long NowMs() {
    timeval now;
    gettimeofday(&now, nullptr);
    return now.tv_sec * 1000L + now.tv_usec / 1000;
}

void Place(Window w, int x, int y, int width, int height) {
    XMoveResizeWindow(g_display, w, x, y, (unsigned)width, (unsigned)height);
}

void Hold(int x, int y, int width, int height) {
    g_heldX = x;
    g_heldY = y;
    g_heldWidth = width;
    g_heldHeight = height;
}

// The window's _NET_WM_STATE as the manager holds it: full screen given,
// and late-loses-maximized's marks.
void WriteState(Window w) {
    Atom atoms[3];
    int count = 0;
    if (g_full) atoms[count++] = g_fullscreen;
    if (g_marked) {
        atoms[count++] = g_maximized[0];
        atoms[count++] = g_maximized[1];
    }
    XChangeProperty(g_display, w, g_state, XA_ATOM, 32, PropModeReplace, (unsigned char*)atoms,
                    count);
}

void SetFullscreen(Window w, bool on) {
    Window root = DefaultRootWindow(g_display);
    XWindowAttributes screen;
    XGetWindowAttributes(g_display, root, &screen);
    if (on && g_quirk == kLosesWindow && !g_lost) {
        g_lost = true;
        g_forgotten = true;
        XUnmapWindow(g_display, w);
        return;
    }
    g_full = on;
    if (on) {
        int width = screen.width, height = screen.height;
        if (g_quirk == kStaleScreen || g_quirk == kKeepsScreen || g_quirk == kLateRetile) {
            width = g_knownWidth;
            height = g_knownHeight;
        }
        if (g_quirk == kStaleScreen) {
            g_knownWidth = screen.width;
            g_knownHeight = screen.height;
        }
        WriteState(w);
        Place(w, 0, 0, width, height);
        Hold(0, 0, width, height);
        if (g_dropsFullscreen && !g_droppedSinceLeave) g_dropAt = NowMs() + kDropAfterMs;
        bool losesLate =
            g_quirk == kLateLosesWindow || (g_quirk == kLateLosesMaximized && g_marked);
        if (losesLate && !g_lost) g_loseAt = NowMs() + kLateAfterMs;
        g_markAt = 0;
        if (g_quirk == kLateStaleScreen && g_lateArmed) {
            g_lateArmed = false;
            g_lateAt = NowMs() + kLateAfterMs;
        }
        return;
    }
    g_dropAt = 0;
    g_lateAt = 0;
    g_loseAt = 0;
    WriteState(w);
    if (g_quirk == kLateLosesMaximized) g_markAt = NowMs() + kMarkAfterMs;
    Place(w, kTileX, kTileY, kTileWidth, kTileHeight);
    if (g_quirk != kBusyLeave) {
        Hold(kTileX, kTileY, kTileWidth, kTileHeight);
        return;
    }
    // The tile goes out at once; until the leave is done, requests are
    // answered with the full-screen rectangle still held.
    g_busy = true;
    g_busyUntil = NowMs() + kBusyMs;
}

void NameItself() {
    Window root = DefaultRootWindow(g_display);
    Window check = XCreateSimpleWindow(g_display, root, -10, -10, 1, 1, 0, 0, 0);
    Atom supportingCheck = XInternAtom(g_display, "_NET_SUPPORTING_WM_CHECK", False);
    XChangeProperty(g_display, root, supportingCheck, XA_WINDOW, 32, PropModeReplace,
                    (unsigned char*)&check, 1);
    XChangeProperty(g_display, check, supportingCheck, XA_WINDOW, 32, PropModeReplace,
                    (unsigned char*)&check, 1);
    XChangeProperty(g_display, check, XInternAtom(g_display, "_NET_WM_NAME", False),
                    XInternAtom(g_display, "UTF8_STRING", False), 8, PropModeReplace,
                    (const unsigned char*)"quirky", 6);
    Atom supported[] = {g_state, g_fullscreen};
    XChangeProperty(g_display, root, XInternAtom(g_display, "_NET_SUPPORTED", False), XA_ATOM, 32,
                    PropModeReplace, (unsigned char*)supported, 2);
}

// no-ewmh: the frame around the managed window (0: none), its title bar above it.
const int kTitleHeight = 20;
Window g_frame = 0;

// Tells the client where its window is on the root, as ICCCM asks of a
// manager that reparents it.
void TellPlace(Window w, int x, int y, int width, int height) {
    XEvent told;
    memset(&told, 0, sizeof told);
    told.xconfigure.type = ConfigureNotify;
    told.xconfigure.event = w;
    told.xconfigure.window = w;
    told.xconfigure.x = x;
    told.xconfigure.y = y;
    told.xconfigure.width = width;
    told.xconfigure.height = height;
    XSendEvent(g_display, w, False, StructureNotifyMask, &told);
}

void Frame(Window w) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(g_display, w, &a)) return;
    Window root = DefaultRootWindow(g_display);
    g_frame = XCreateSimpleWindow(g_display, root, a.x, a.y, (unsigned)a.width,
                                  (unsigned)(a.height + kTitleHeight), 0, 0, 0x808080);
    XSelectInput(g_display, g_frame, SubstructureRedirectMask | SubstructureNotifyMask);
    XAddToSaveSet(g_display, w);
    XReparentWindow(g_display, w, g_frame, 0, kTitleHeight);
    XMapWindow(g_display, w);
    XMapWindow(g_display, g_frame);
    TellPlace(w, a.x, a.y + kTitleHeight, a.width, a.height);
}

void ConfigureFramed(const XConfigureRequestEvent& r) {
    XWindowAttributes frame, client;
    if (!XGetWindowAttributes(g_display, g_frame, &frame) ||
        !XGetWindowAttributes(g_display, r.window, &client)) {
        return;
    }
    int x = (r.value_mask & CWX) ? r.x : frame.x, y = (r.value_mask & CWY) ? r.y : frame.y;
    int width = (r.value_mask & CWWidth) ? r.width : client.width;
    int height = (r.value_mask & CWHeight) ? r.height : client.height;
    XMoveResizeWindow(g_display, g_frame, x, y, (unsigned)width, (unsigned)(height + kTitleHeight));
    XResizeWindow(g_display, r.window, (unsigned)width, (unsigned)height);
    TellPlace(r.window, x, y + kTitleHeight, width, height);
}

void LetGo(Window w) {
    XWindowAttributes frame;
    int x = 0, y = 0;
    if (XGetWindowAttributes(g_display, g_frame, &frame)) {
        x = frame.x;
        y = frame.y + kTitleHeight;
    }
    XReparentWindow(g_display, w, DefaultRootWindow(g_display), x, y);
    XRemoveFromSaveSet(g_display, w);
    XDestroyWindow(g_display, g_frame);
    g_frame = 0;
}

// A window that the manager does not hold gets what it asked: its place
// and size.
void PassOn(const XConfigureRequestEvent& r) {
    XWindowChanges changes;
    memset(&changes, 0, sizeof changes);
    changes.x = r.x;
    changes.y = r.y;
    changes.width = r.width;
    changes.height = r.height;
    XConfigureWindow(g_display, r.window, (unsigned)r.value_mask & 0xF, &changes);
}

void HandleWithoutEwmh(const XEvent& e) {
    if (e.type == MapRequest) {
        if (g_frame) return;
        g_window = e.xmaprequest.window;
        Frame(g_window);
    } else if (e.type == ConfigureRequest) {
        const XConfigureRequestEvent& r = e.xconfigurerequest;
        if (g_frame && r.window == g_window) {
            ConfigureFramed(r);
            return;
        }
        PassOn(r);
    } else if (e.type == UnmapNotify && g_frame && e.xunmap.window == g_window &&
               e.xunmap.event == g_frame) {
        LetGo(g_window);
    }
}

void Handle(const XEvent& e) {
    if (g_quirk == kNoEwmh) {
        HandleWithoutEwmh(e);
        return;
    }
    if (e.type == MapRequest) {
        if (g_forgotten && e.xmaprequest.window == g_window) return;
        g_window = e.xmaprequest.window;
        g_full = false;
        Place(g_window, kTileX, kTileY, kTileWidth, kTileHeight);
        Hold(kTileX, kTileY, kTileWidth, kTileHeight);
        XMapWindow(g_display, g_window);
    } else if (e.type == ConfigureRequest) {
        const XConfigureRequestEvent& r = e.xconfigurerequest;
        if (r.window == g_window) {
            Place(r.window, g_heldX, g_heldY, g_heldWidth, g_heldHeight);
        } else {
            PassOn(r);
        }
    } else if (e.type == ConfigureNotify && e.xconfigure.window == DefaultRootWindow(g_display)) {
        // The screen back at its start's size: the next full screen brings
        // a late configure again.
        if (e.xconfigure.width == g_startWidth && e.xconfigure.height == g_startHeight) {
            g_lateArmed = true;
        }
        bool resized = e.xconfigure.width != g_rootWidth || e.xconfigure.height != g_rootHeight;
        g_rootWidth = e.xconfigure.width;
        g_rootHeight = e.xconfigure.height;
        if (g_quirk == kLateRetile && resized) g_retileAt = NowMs() + kLateAfterMs;
    } else if (e.type == UnmapNotify && e.xunmap.send_event && e.xunmap.window == g_window) {
        // The client withdrew the window (ICCCM's synthetic UnmapNotify).
        g_forgotten = false;
    } else if (e.type == ClientMessage && e.xclient.message_type == g_state) {
        Atom first = (Atom)e.xclient.data.l[1], second = (Atom)e.xclient.data.l[2];
        long action = e.xclient.data.l[0];  // 0 remove, 1 add, 2 toggle
        if (first == g_maximized[0] && action == 0) {
            // The marks come off a window that is not full screen.
            if (g_marked && !g_full && !g_forgotten) {
                g_marked = false;
                WriteState(g_window);
            }
            return;
        }
        if (first != g_fullscreen && second != g_fullscreen) return;
        if (action == 2) return;
        if (action == 0) g_droppedSinceLeave = false;
        SetFullscreen(e.xclient.window, action == 1);
    }
}

}  // namespace

// A request about a window that has gone meanwhile (a probe destroyed while
// it was framed) fails; a manager goes on, as every real one does.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

int main(int argc, char** argv) {
    int quirk = -1;
    for (int i = 0; argc == 2 && i < kQuirks; ++i) {
        if (strcmp(argv[1], kQuirkNames[i]) == 0) quirk = i;
    }
    if (quirk < 0) {
        fprintf(stderr,
                "usage: quirky_manager "
                "busy-leave|drops-fullscreen|stale-screen|keeps-screen|late-stale-screen|"
                "loses-window|late-loses-window|late-loses-maximized|late-retile|no-ewmh\n");
        return 2;
    }
    g_quirk = (Quirk)quirk;
    g_dropsFullscreen = g_quirk == kDropsFullscreen;
    g_display = XOpenDisplay(nullptr);
    if (!g_display) return 1;
    XSetErrorHandler(IgnoreError);
    g_knownWidth = DisplayWidth(g_display, DefaultScreen(g_display));
    g_knownHeight = DisplayHeight(g_display, DefaultScreen(g_display));
    g_startWidth = g_rootWidth = g_knownWidth;
    g_startHeight = g_rootHeight = g_knownHeight;
    g_state = XInternAtom(g_display, "_NET_WM_STATE", False);
    g_fullscreen = XInternAtom(g_display, "_NET_WM_STATE_FULLSCREEN", False);
    g_maximized[0] = XInternAtom(g_display, "_NET_WM_STATE_MAXIMIZED_VERT", False);
    g_maximized[1] = XInternAtom(g_display, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
    XSelectInput(g_display, DefaultRootWindow(g_display),
                 SubstructureRedirectMask | SubstructureNotifyMask | StructureNotifyMask);
    if (g_quirk != kNoEwmh) NameItself();
    XSync(g_display, False);
    int fd = ConnectionNumber(g_display);
    for (;;) {
        while (XPending(g_display)) {
            XEvent e;
            XNextEvent(g_display, &e);
            Handle(e);
        }
        if (g_dropAt && NowMs() >= g_dropAt && g_window) {
            SetFullscreen(g_window, false);
            g_droppedSinceLeave = true;
        }
        if (g_loseAt && NowMs() >= g_loseAt && g_window) {
            g_loseAt = 0;
            g_lost = true;
            g_forgotten = true;
            XUnmapWindow(g_display, g_window);
            if (g_quirk == kLateLosesMaximized) {
                // Written once per change it makes, as pekwm does: the full
                // screen gone, then the focus.
                g_full = false;
                WriteState(g_window);
                WriteState(g_window);
            }
        }
        if (g_markAt && NowMs() >= g_markAt && g_window) {
            g_markAt = 0;
            g_marked = true;
            WriteState(g_window);
        }
        if (g_lateAt && NowMs() >= g_lateAt && g_window) {
            g_lateAt = 0;
            Place(g_window, 0, 0, g_startWidth, g_startHeight);
            Hold(0, 0, g_startWidth, g_startHeight);
        }
        if (g_retileAt && NowMs() >= g_retileAt && g_window) {
            g_retileAt = 0;
            if (!g_full) {
                Place(g_window, kTileX, kTileY, kTileWidth, kTileHeight);
                Hold(kTileX, kTileY, kTileWidth, kTileHeight);
            }
        }
        if (g_busy && NowMs() >= g_busyUntil) {
            g_busy = false;
            Hold(kTileX, kTileY, kTileWidth, kTileHeight);
        }
        XFlush(g_display);
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(fd, &readable);
        timeval wait = {0, 5000};
        select(fd + 1, &readable, nullptr, nullptr, &wait);
    }
}
