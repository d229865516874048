// The primary output's mode set through RandR directly, beneath SDL: where
// no window manager runs, SDL's full-screen call would wait for one to
// answer. The desktop's configuration from before the first change is
// kept and given back.
#pragma once

#include <SDL.h>

// Whether the X display that DISPLAY names has RandR, asked on a connection
// of its own before SDL opens one: SDL and libXrandr print Xlib's
// "extension missing" line on standard error when it is absent. True where
// the display cannot be opened (SDL then says why).
bool LinuxDisplayHasRandr();
// Sets width x height on the primary output and the screen to that size;
// false where it cannot be done (the mode is not offered, not X11).
bool LinuxRandrSetMode(SDL_Window* window, int width, int height);
// Gives back the mode and screen size from before the first change, if any.
void LinuxRandrRestore();
// Whether XWayland emulates the mode set for this client alone: it then
// marks the client's window with the emulated monitor's rectangle, which a
// window manager may or may not read. False elsewhere.
bool LinuxRandrModeEmulated(SDL_Window* window);
