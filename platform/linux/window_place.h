// The window's place and full screen, as one model: the state the window is
// in (windowed, entering full screen, full screen, leaving it), the
// rectangle it expects, what the window manager has shown of itself, and
// each manager's known behaviour as a named correction, applied in one
// place and decided from what the X server reports. Nothing else writes
// this state; the style and outer rectangle that the program sets, and the
// full screen that its display mode brings, come in through these calls.
// Calls the settling, the window record, RandR and the X server requests
// (x11_server.h).
#pragma once

#include <SDL.h>

#include "sys.h"

// At the window's creation: the model starts afresh, with the style the
// window is made with.
void LinuxPlaceNewWindow(LONG style);
// Whether a window manager frames the window: asked of the X server when
// the window is first shown, and again whenever a manager comes or goes.
void LinuxNoteWindowManager(bool present);
// The window manager's presence as last noted.
bool LinuxWindowManaged();
// Whether the window takes the keyboard focus itself: no manager gives it
// (none runs, or the window is taken from it while full screen lasts).
bool LinuxWindowTakesFocus();
// With a manager, waits for its frame of the window's style, the first
// time that style is bordered, and keeps it as the frame of that style.
void LinuxLearnFrame();
// Gives the window the style last set and the outer rectangle x, y,
// width x height, and reports the client size. A full-screen window stays as
// the display mode has it.
void LinuxPlaceWindow(int x, int y, int width, int height);
// Gives the style last set, where it waits to be given to the window (SDL
// would block on a window off the screen, and leaves a full-screen one
// alone), once the window can take it.
void LinuxApplyPendingStyle();

// The event pump's notes of the X server's events about the window: the
// manager configured it (with this client size) or set its frame extents;
// its _NET_WM_STATE changed; it was unmapped. Looked at in LinuxKeepPlace.
void LinuxNoteManagerAnswer(bool configured, int width, int height);
void LinuxNoteWindowStateChanged();
void LinuxNoteWindowUnmapped();
// At the end of each pump: what the manager did by itself since is
// corrected where the model knows a correction for it. Nothing per frame
// otherwise: the server is asked only after one of the notes above.
void LinuxKeepPlace();

// Full screen in width x height, the display mode `mode` (found among the
// display's): without a manager that names itself, through RandR directly
// (SDL's full-screen call would wait for a manager's answer on every
// switch); otherwise SDL's full screen (RandR underneath), which the
// manager keeps on top. Returns the platform's result; the window's new
// client size comes back as WM_SIZE before it returns.
LONG LinuxEnterFullscreen(const SDL_DisplayMode& mode);
// Leaves full screen, the desktop's mode back: the frame taken off goes on
// again, and the window goes back to its manager. Nothing while windowed.
void LinuxLeaveFullscreen();
