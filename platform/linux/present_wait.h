// The retraces that the X server reports for the window, through the X
// Present extension, on a connection of the layer's own: the notifications
// that the extension sends as generic events are read into fixed variables
// as they arrive and never queued, so that SDL's connection sees none of
// them and waiting for one allocates nothing of its own.
#pragma once

#include <SDL.h>
#include <stdint.h>

// Opens the connection and asks for the window's notifications; false where
// the server has no Present extension, the window is not on X11 or the
// display cannot be opened again.
bool LinuxStartPresentWait(SDL_Window* window);
void LinuxStopPresentWait();
bool LinuxPresentWaitStarted();

// Asks to be told once the window's retrace counter reaches `target` (0:
// the next retrace after the current one when `next`, else the current
// count at once). Returns the request's serial, 0 with no connection.
uint32_t LinuxAskRetrace(uint64_t target, bool next);
// Reads what the server has sent, waiting up to limitUs for the answer to
// `serial` (0: not at all); true once that answer is in.
bool LinuxAwaitRetrace(uint32_t serial, long long limitUs);
// The retrace counter and its time (the server's microseconds) from the
// latest answer; false before any.
bool LinuxLatestRetrace(uint64_t* msc, uint64_t* ust);
