// SDL's video, started before the window and its first frame. Calls the
// joysticks, the X11 guard, the X11 notes (to have SDL hand X's events
// over) and the report of a display that cannot be opened only.
#pragma once

// SDL video, started on first use; false where no display can be opened.
// The joysticks start with the window (LinuxStartJoysticks).
bool LinuxEnsureVideo();
// Stops what LinuxEnsureVideo and the window started, joysticks included.
void LinuxQuitVideo();
