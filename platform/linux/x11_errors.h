// What the layer does with X11's errors, beneath SDL: Xlib has one error
// handler for the process, and the layer puts two in it. The guard stays in
// front of SDL's handler for good; the trap takes its place around a few of
// the layer's own requests and then gives back the one before.
#pragma once

#include <SDL.h>
#include <X11/Xlib.h>

// ---- The guard --------------------------------------------------------------

// Keeps a focus request for a window that has just left the screen, a
// query about a frame that its manager has just destroyed, and every
// request about a window that another client destroyed, from ending the
// process (X11 only; SDL's error handler stays for the rest).
void LinuxGuardX11Errors();
// The window whose loss the guard watches for.
void LinuxGuardWindow(SDL_Window* window);
// The watched window is known to be destroyed by another client (its
// DestroyNotify came): every later error is the echo of requests about it.
void LinuxNoteWatchedWindowLost();
// Whether the watched window has been found destroyed by another client (by
// an error or an event). The window's record takes it up from the pump, once
// the window's procedure has heard of it (its destroyedElsewhere).
bool LinuxWatchedWindowLost();

// ---- The trap ---------------------------------------------------------------

// The one trap for X errors that a few of the layer's own requests may
// raise harmlessly: a property of a window that has gone, a RandR mode or
// CRTC that another client took away meanwhile.
//
// From here to LinuxEndX11Trap every X error is caught by the trap instead
// of the handler in force (the guard's, SDL's or Xlib's own, which ends the
// process). The answers to `display`'s requests before come in first: their
// errors are not the trap's. Traps do not nest.
void LinuxBeginX11Trap(Display* display);
// Ends the trap once the answers to its requests are in, with the handler
// from before back in force; true when none of them failed.
bool LinuxEndX11Trap(Display* display);
