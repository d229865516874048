// The keyboard focus asked of the X server directly, beneath SDL.
#pragma once

#include <SDL.h>

// Asks for the keyboard focus on the window without waiting for the answer;
// should the window leave the screen, the focus goes back to the window
// under the pointer, as the server has it without a window manager. A
// request for a window that is not viewable fails harmlessly (the X11
// guard). Nothing where the window is not on X11.
void LinuxRequestFocus(SDL_Window* window);
