/*
 * Swaps Xlib's process-wide error handler for one that only raises a flag.
 */
#include "x11_error_trap.h"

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
    // Errors arrive asynchronously: without this, late ones would reach the restored handler.
    XSync(display, False);
    XSetErrorHandler(g_beforeTrap);
    g_beforeTrap = nullptr;
    return !g_trapCaught;
}
