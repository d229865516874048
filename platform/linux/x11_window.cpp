/*
 * Unwraps an SDL window into its X11 connection and window, writing nothing unless SDL reports the
 * X11 subsystem.
 */
#include "x11_window.h"

#include <SDL_syswm.h>

bool LinuxX11WindowOf(SDL_Window* window, Display** display, Window* xwindow) {
    if (!window) return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    if (display) *display = info.info.x11.display;
    if (xwindow) *xwindow = info.info.x11.window;
    return true;
}
