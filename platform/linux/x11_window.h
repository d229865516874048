// The X11 window beneath the SDL window: the one way the layer reaches the
// connection and the window for what it asks of the X server itself.
#pragma once

#include <SDL.h>
#include <X11/Xlib.h>

// The X display connection and window of `window`, each where asked for
// (either may be null); false, with nothing written, where there is no
// window or it is not on X11.
bool LinuxX11WindowOf(SDL_Window* window, Display** display, Window* xwindow);
