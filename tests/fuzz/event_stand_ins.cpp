// What the event pump calls beyond its own files, for the event fuzzer: the
// layer's X11 queries of one window of ours, the place model's notes, the
// joysticks, the focus and the guard, each recorded.
#include "event_stand_ins.h"

#include "joystick.h"
#include "window_create.h"
#include "window_manager.h"
#include "window_place.h"
#include "x11_errors.h"
#include "x11_server.h"
#include "x11_window.h"

FakeServer g_fakeServer;

// ---- The layer's X11 queries, window, joysticks and focus -----------------------

bool LinuxX11WindowOf(SDL_Window*, Display** display, Window* xwindow) {
    if (display) *display = FakeDisplay();
    if (xwindow) *xwindow = kOurXWindow;
    return true;
}

// The place model hears of the manager's answers and keeps nothing here.
void LinuxNoteManagerAnswer(bool, int, int) { ++g_fakeServer.managerAnswers; }
void LinuxNoteWindowStateChanged() {}
void LinuxNoteWindowUnmapped() {}
void LinuxFinishFirstShow() {}
void LinuxKeepPlace() {}

void LinuxNoteWatchedWindowLost() { g_fakeServer.destroyed = true; }
bool LinuxWatchedWindowLost() { return g_fakeServer.destroyed; }

void LinuxTakeFocusUnmanaged() {}
// The fuzzer's server has one manager for good: no event tells of a change.
bool LinuxIsWindowManagerChange(const SDL_SysWMmsg*) { return false; }
void LinuxNoteWindowManagerChange() {}
void LinuxFollowWindowManager() {}
void LinuxJoystickAdded() { ++g_fakeServer.joysticksAdded; }
void LinuxJoystickRemoved(SDL_JoystickID) { ++g_fakeServer.joysticksRemoved; }
