/*
 * Sets the X input focus and flushes, as Xlib would otherwise keep the request buffered.
 */
#include "x11_focus.h"

#include <X11/Xlib.h>

#include "x11_window.h"

void LinuxRequestFocus(SDL_Window* window) {
    Display* display = nullptr;
    Window xwindow = 0;
    if (!LinuxX11WindowOf(window, &display, &xwindow)) return;
    XSetInputFocus(display, xwindow, RevertToPointerRoot, CurrentTime);
    XFlush(display);
}
