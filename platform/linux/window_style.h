// The window's style and outer rectangle. A style change reaches the window
// manager together with the rectangle that follows it, and the wait after
// them lasts until the manager's frame is the one of that style and the
// client the size that the rectangle leaves. Calls the settling, the window
// record and the X server queries.
#pragma once

#include "sys.h"

// Whether a window manager frames the window: asked of the X server when
// the window is first shown.
void LinuxNoteWindowManager(bool present);
// With a manager, waits for its frame of the window's style, the first
// time that style is bordered, and keeps it as the frame of that style.
void LinuxLearnFrame();
// Gives the window the style last set and the outer rectangle x, y,
// width x height, and reports the client size. A full-screen window stays as
// the display mode has it.
void LinuxPlaceWindow(int x, int y, int width, int height);
// Pumps until done() holds, or under a manager until its answers (the
// window's configures) since `since` (g_window.managerAnswers as it was
// before the request) have paused; a manager that answers nothing at all is
// given up on after a while. Returns done().
bool LinuxSettleForManager(bool (*done)(), unsigned since);
// With a manager, once a full-screen request has been answered: a window
// that the server does not hold in full screen is asked for it once more,
// and the wait lasts until done() or the manager's answers pause.
void LinuxEnsureFullscreenOnServer(bool (*done)());
// Gives the style last set, where it waits to be given to the window (SDL
// would block on a window off the screen, and leaves a full-screen one
// alone), once the window can take it.
void LinuxApplyPendingStyle();
// Under a manager, before it is asked for full screen: takes the frame off.
// A manager that finds a framed window already covering the monitor that it
// is to fill (IceWM, when the new mode is the window's own size) leaves the
// frame on; an unframed one every manager fills alike.
void LinuxUnframeForFullscreen();
// Before the window leaves full screen: gives back the frame taken off, so
// that the manager restores a framed window. One that comes back unframed
// and as large as the monitor, Mutter takes for full screen again.
void LinuxReframeAfterFullscreen();

// The window is about to leave full screen: what it covered there is noted.
void LinuxNoteFullscreenLeave();
