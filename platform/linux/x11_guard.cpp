// What the layer needs of X11 itself, beneath SDL.
//
// Under X, a request to focus a window fails with BadMatch when the window
// is no longer viewable, and the default error handler then ends the
// process. SDL makes such requests itself (after a border change, and where
// there is no window manager, after mapping); a window manager can unmap the
// window between SDL's check and its request, as a user who minimises at the
// moment of an Alt+Enter does. That failure is harmless: the window simply
// does not get the focus. Every other error goes on to SDL's handler.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <string.h>

#include "x11_guard.h"

namespace {

XErrorHandler g_nextHandler = nullptr;

int OnXError(Display* display, XErrorEvent* error) {
    if (error->error_code == BadMatch && error->request_code == X_SetInputFocus) return 0;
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

bool LinuxWindowViewable(SDL_Window* window) {
    if (!window || !OnX11()) return true;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes)) {
        return true;
    }
    return attributes.map_state == IsViewable;
}
