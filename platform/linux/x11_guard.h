// What the layer does with X11 itself, beneath SDL. Apart from layer.h: X's
// protocol headers have names of their own for BOOL and the like.
#pragma once

#include <SDL.h>

// Keeps a focus request for a window that has just left the screen from
// ending the process (X11 only; SDL's error handler stays for the rest).
void LinuxGuardX11Errors();

// Whether the X server shows the window now; true where it cannot be told.
bool LinuxWindowViewable(SDL_Window* window);
