#include "x11_focus.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

void LinuxRequestFocus(SDL_Window* window) {
    if (!window) return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    XSetInputFocus(info.info.x11.display, info.info.x11.window, RevertToPointerRoot, CurrentTime);
    XFlush(info.info.x11.display);
}
