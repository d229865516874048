// What the layer does with X11's errors, beneath SDL. Apart from the
// layer's other headers: X's protocol headers have names of their own for
// BOOL and the like.
#pragma once

#include <SDL.h>

// Keeps a focus request for a window that has just left the screen, a
// query about a frame that its manager has just destroyed, and every
// request about a window that another client destroyed, from ending the
// process (X11 only; SDL's error handler stays for the rest).
void LinuxGuardX11Errors();
// The window whose loss the guard watches for.
void LinuxGuardWindow(SDL_Window* window);
// The watched window is known to be destroyed by another client: every
// later error is the echo of requests about it.
void LinuxNoteWindowDestroyedElsewhere();
// Whether the watched window has been found destroyed by another client (by
// an error or an event); the window's record hears of it from the pump.
bool LinuxWindowDestroyedElsewhere();
