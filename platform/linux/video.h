// SDL's video and joysticks, started together before the window's first
// frame. Calls the joysticks and the X11 guard only.
#pragma once

// SDL video (and joysticks), started on first use; false where no display
// can be opened.
bool LinuxEnsureVideo();
// Stops what LinuxEnsureVideo started.
void LinuxQuitVideo();
