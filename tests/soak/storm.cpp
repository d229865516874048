#include "storm.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <random>

#include "child_process.h"
#include "client_message.h"
#include "manager_catch_up.h"
#include "screen.h"
#include "session.h"

namespace {

// Keys that are responses or do nothing; Tab and Alt+Enter come separately.
const KeySym kPlainKeys[] = {XK_a,  XK_z,       XK_5,         XK_space, XK_Return,
                             XK_F1, XK_F4,      XK_F10,       XK_F12,   XK_Left,
                             XK_Up, XK_Shift_L, XK_Control_L, XK_comma, XK_KP_Add};
// Pressed while Alt is held: system keys, none of which ends the program.
// Not Alt+space: a window manager opens its window menu, whose Close the
// keys that follow may well choose.
const KeySym kAltKeys[] = {XK_a, XK_x, XK_F10, XK_Tab};

void Key(KeySym sym, bool down) {
    KeyCode code = XKeysymToKeycode(g_xdisplay, sym);
    if (code) XTestFakeKeyEvent(g_xdisplay, code, down, 0);
}

void Tap(KeySym sym) {
    Key(sym, true);
    Key(sym, false);
}

void WithAlt(KeySym sym) {
    Key(XK_Alt_L, true);
    Tap(sym);
    Key(XK_Alt_L, false);
}

// A click somewhere in the client area, at the window's current place.
void Click(WindowId w, std::mt19937& random) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(g_xdisplay, w, &a) || a.width < 2 || a.height < 2) return;
    Window child;
    int x = 0, y = 0;
    XTranslateCoordinates(g_xdisplay, w, DefaultRootWindow(g_xdisplay), 0, 0, &x, &y, &child);
    std::uniform_int_distribution<int> px(1, a.width - 1), py(1, a.height - 1);
    XTestFakeMotionEvent(g_xdisplay, -1, x + px(random), y + py(random), 0);
    XTestFakeButtonEvent(g_xdisplay, 1, True, 0);
    XTestFakeButtonEvent(g_xdisplay, 1, False, 0);
}

// Whether another client (the manager) holds the keyboard: a grab of the
// test's own then fails.
bool KeyboardHeldElsewhere() {
    int grab = XGrabKeyboard(g_xdisplay, DefaultRootWindow(g_xdisplay), False, GrabModeAsync,
                             GrabModeAsync, CurrentTime);
    if (grab == GrabSuccess) XUngrabKeyboard(g_xdisplay, CurrentTime);
    XSync(g_xdisplay, False);
    return grab == AlreadyGrabbed;
}

// An Alt+Tab that a manager far behind the storm takes up only after its
// Alt went up (to the window) leaves it cycling the windows for good, with
// the keyboard its own: openbox ends the cycle on a key released without
// Alt, and an Escape then would only cancel it. A person lets go of Alt:
// here a tap of it, until the keyboard is free again.
void EndManagersKeyboardGrab() {
    long long end = NowMs() + 5000;
    int taps = 0;
    while (KeyboardHeldElsewhere()) {
        if (NowMs() >= end) {
            printf("the manager still holds the keyboard 5 s after the storm, after %d Alt taps\n",
                   taps);
            return;
        }
        Tap(XK_Alt_L);
        XSync(g_xdisplay, False);
        ++taps;
        usleep(100 * 1000);
    }
    if (taps) printf("the manager held the keyboard after the storm: freed by %d Alt taps\n", taps);
}

}  // namespace

void RestoreWindow(WindowId w) {
    XMapRaised(g_xdisplay, w);
    // _NET_ACTIVE_WINDOW from a pager (source 2): the manager de-iconifies it.
    SendClientMessage(g_xdisplay, DefaultRootWindow(g_xdisplay), w, "_NET_ACTIVE_WINDOW", 2,
                      CurrentTime);
    XSync(g_xdisplay, False);
    XWindowAttributes a;
    if (XGetWindowAttributes(g_xdisplay, w, &a) && a.map_state == IsViewable) {
        XSetInputFocus(g_xdisplay, w, RevertToParent, CurrentTime);
    }
    XSync(g_xdisplay, False);
}

void SettleWindow(WindowId w) {
    // The manager may be far behind the storm: its last minimise would
    // come after the restore below.
    long long stormEnd = NowMs();
    if (WaitForManagerToCatchUp(g_xdisplay, 60000)) {
        printf("the manager caught up with the storm %lld ms after it\n", NowMs() - stormEnd);
    } else {
        printf("the manager did not catch up with the storm within 60 s\n");
    }
    EndManagersKeyboardGrab();
    // A busy manager may still act on the storm's last minimise after the
    // first restore: ask again until the window is on the screen.
    long long end = NowMs() + 10000;
    for (;;) {
        RestoreWindow(w);
        XWindowAttributes a;
        bool viewable = XGetWindowAttributes(g_xdisplay, w, &a) && a.map_state == IsViewable;
        if (viewable || NowMs() >= end) break;
        usleep(200 * 1000);
    }
    // The storm's resizes and full-screen switches may leave it partly off
    // the screen, where nothing of it can be read back: it is put where all
    // of it shows, as a user would drag it back.
    printf("the window after the storm: %s\n", Describe(ClientArea(g_xdisplay, w)).c_str());
    XMoveResizeWindow(g_xdisplay, w, 100, 100, 640, 480);
    XSync(g_xdisplay, False);
}

void RunStorm(WindowId w, int durationMs, uint32_t seed, StormCounts* counts) {
    memset(counts, 0, sizeof *counts);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> action(0, 99);
    std::uniform_int_distribution<int> plain(0, sizeof kPlainKeys / sizeof kPlainKeys[0] - 1);
    std::uniform_int_distribution<int> alt(0, sizeof kAltKeys / sizeof kAltKeys[0] - 1);
    std::uniform_int_distribution<int> width(1, 1000), height(1, 700), pauseUs(500, 4000);
    bool minimised = false;
    long long end = NowMs() + durationMs;
    while (NowMs() < end) {
        int a = action(random);
        if (a < 45) {
            Tap(kPlainKeys[plain(random)]);
            counts->keys += 1;
        } else if (a < 50) {
            WithAlt(kAltKeys[alt(random)]);
            counts->keys += 1;
        } else if (a < 56) {
            Tap(XK_Tab);
            counts->tabs += 1;
        } else if (a < 59) {
            WithAlt(XK_Return);
            counts->altEnters += 1;
        } else if (a < 82) {
            Click(w, random);
            counts->clicks += 1;
        } else if (a < 94) {
            XResizeWindow(g_xdisplay, w, (unsigned)width(random), (unsigned)height(random));
            counts->resizes += 1;
        } else if (!minimised) {
            XIconifyWindow(g_xdisplay, w, DefaultScreen(g_xdisplay));
            minimised = true;
            counts->minimises += 1;
        } else {
            RestoreWindow(w);
            minimised = false;
            counts->restores += 1;
        }
        // Keys reach the window only while it has the focus.
        if (a % 10 == 0 && !minimised) XSetInputFocus(g_xdisplay, w, RevertToParent, CurrentTime);
        XSync(g_xdisplay, False);
        usleep((useconds_t)pauseUs(random));
    }
    Key(XK_Alt_L, false);
    XTestFakeButtonEvent(g_xdisplay, 1, False, 0);
    XSync(g_xdisplay, False);
}
