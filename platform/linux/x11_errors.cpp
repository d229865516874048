// The guard and the trap: every error handler that the layer puts in
// Xlib's one place for it.
//
// The guard. Under X, a request to focus a window fails with BadMatch when the window
// is no longer viewable, and the default error handler then ends the
// process. SDL makes such requests itself (after a border change, and where
// there is no window manager, after mapping); a window manager can unmap the
// window between SDL's check and its request, as a user who minimises at the
// moment of an Alt+Enter does. That failure is harmless: the window simply
// does not get the focus.
//
// Another client can destroy the window. Until the destruction has reached
// the window's procedure, requests about it (a buffer swap, SDL's own) fail
// with BadWindow or BadDrawable; once it is known, the program is ending and
// nothing it asks about the window matters.
//
// Before and while it changes full screen or the position, SDL asks where
// the window's parent is: under a manager, the manager's frame, which its
// manager may destroy at any moment (metacity when the window loses or
// regains its frame, any manager when it quits or is replaced). The query
// then fails with BadWindow about the frame, and its answer is simply
// missing: SDL waits out its short wait as for a manager that does not
// answer. Every other error goes on to SDL's handler.
#include "x11_errors.h"

// No Win32 header of the layer here: X's protocol headers have names of
// their own for BOOL and the like.
#include <X11/Xproto.h>
#include <string.h>

#include "x11_window.h"

namespace {

XErrorHandler g_nextHandler = nullptr;
Display* g_watchedDisplay = nullptr;
XID g_watchedWindow = 0;
bool g_watchedWindowLost = false;

int OnXError(Display* display, XErrorEvent* error) {
    if (error->error_code == BadMatch && error->request_code == X_SetInputFocus) return 0;
    // The coordinates are asked only of the window, its frame and the root;
    // a loss of the window itself is the case below.
    if (error->error_code == BadWindow && error->request_code == X_TranslateCoords &&
        error->resourceid != g_watchedWindow) {
        return 0;
    }
    if (g_watchedWindow && error->resourceid == g_watchedWindow &&
        (error->error_code == BadWindow || error->error_code == BadDrawable)) {
        g_watchedWindowLost = true;
    }
    if (g_watchedWindowLost) return 0;
    return g_nextHandler ? g_nextHandler(display, error) : 0;
}

bool OnX11() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && strcmp(driver, "x11") == 0;
}

}  // namespace

void LinuxGuardX11Errors() {
    if (!OnX11()) return;
    // SDL installs its own handler each time its video starts; it stays next
    // in line. Already in front of it, this one stays as it is.
    XErrorHandler previous = XSetErrorHandler(OnXError);
    if (previous != OnXError) g_nextHandler = previous;
}

void LinuxGuardWindow(SDL_Window* window) {
    // The answers to requests about the window before come in first.
    if (g_watchedDisplay) XSync(g_watchedDisplay, False);
    g_watchedDisplay = nullptr;
    g_watchedWindow = 0;
    g_watchedWindowLost = false;
    LinuxX11WindowOf(window, &g_watchedDisplay, &g_watchedWindow);
}

void LinuxNoteWatchedWindowLost() { g_watchedWindowLost = g_watchedWindow != 0; }

bool LinuxWatchedWindowLost() { return g_watchedWindowLost; }

// ---- The trap ---------------------------------------------------------------

namespace {

XErrorHandler g_beforeTrap = nullptr;
bool g_trapCaught = false;

int OnTrappedError(Display*, XErrorEvent*) {
    g_trapCaught = true;
    return 0;
}

}  // namespace

void LinuxBeginX11Trap(Display* display) {
    XSync(display, False);
    g_trapCaught = false;
    g_beforeTrap = XSetErrorHandler(OnTrappedError);
}

bool LinuxEndX11Trap(Display* display) {
    XSync(display, False);
    XSetErrorHandler(g_beforeTrap);
    g_beforeTrap = nullptr;
    return !g_trapCaught;
}
