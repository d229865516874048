// The primary output's mode set through RandR directly, beneath SDL: where
// no window manager runs, SDL's full-screen call would wait for one to
// answer. The desktop's configuration from before the first change is
// kept and given back.
#pragma once

#include <SDL.h>

// Sets width x height on the primary output and the screen to that size;
// false where it cannot be done (the mode is not offered, not X11).
bool LinuxRandrSetMode(SDL_Window* window, int width, int height);
// Gives back the mode and screen size from before the first change, if any.
void LinuxRandrRestore();
