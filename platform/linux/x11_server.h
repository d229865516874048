// What the layer asks of the X server and requests of it directly, beneath
// SDL: questions about the window and its manager, requests that do not
// wait for their answer (the place, full screen, the frame, the map, the
// focus), a hold of the server, and the wait for its next event. Everywhere
// but X11 the answers are the ones that let the layer go on as SDL has it.
#pragma once

#include <SDL.h>

// Whether a window manager runs: the root window names a check window
// whose own property names itself. False where it cannot be told.
bool LinuxWindowManagerPresent(SDL_Window* window);
// Whether some client holds the root's substructure (redirects its
// children's requests): a window manager runs, with or without EWMH (twm
// names no check window). False where it cannot be told.
bool LinuxSubstructureHeld(SDL_Window* window);
// Takes the window from its manager, or gives it back: withdrawn, marked
// override-redirect (or not), and mapped again, without waiting. A window
// that no manager manages has no frame and lies where it is put.
bool LinuxSetUnmanaged(SDL_Window* window, bool unmanaged);
// After LinuxSetUnmanaged: waits, at most ms, until the window is mapped
// and viewable (mapped) or unmapped and withdrawn by the manager (no
// WM_STATE, or a withdrawn one), and on the root where onRoot, reading
// the server without SDL, and drops the window's unmaps and _NET_WM_STATE
// changes that come meanwhile (a manager letting go of the window, taking
// it back, or reparenting it to the root after it was mapped again). SDL
// would take either, of an unmapped full-screen window, for a hide, and
// give the desktop its mode back. Returns whether the window came so.
bool LinuxAwaitManager(SDL_Window* window, bool mapped, bool onRoot, Uint32 ms);
// Whether the window's parent is the root (no manager's frame holds it);
// true where it cannot be told.
bool LinuxWindowOnRoot(SDL_Window* window);
// The widths of the frame that holds the window, from the frame window's
// real geometry (the parent's, around the window's), for a manager that
// tells no frame; false where the parent is the root or it cannot be told.
bool LinuxParentFrame(SDL_Window* window, int* top, int* left, int* bottom, int* right);
// Follows the window manager's coming and going from now on: the root's
// _NET_SUPPORTING_WM_CHECK and the check window it names, whose destruction
// is a manager's end. Called again after each change.
void LinuxWatchWindowManager(SDL_Window* window);
// Whether an X event that SDL handed over tells that a window manager came
// or went (the check property changed, or the check window was destroyed).
bool LinuxIsWindowManagerChange(const SDL_SysWMmsg* msg);
// Asks for the keyboard focus on the window without waiting for the answer;
// should the window leave the screen, the focus goes back to the window
// under the pointer, as the server has it without a window manager. A
// request for a window that is not viewable fails harmlessly (the X11
// guard). Nothing where the window is not on X11.
void LinuxRequestFocus(SDL_Window* window);
// Asks the window manager to activate the window (_NET_ACTIVE_WINDOW, as
// an application asks), without waiting.
void LinuxRequestActivation(SDL_Window* window);
// Whether the window's _NET_FRAME_EXTENTS is set, zero widths included;
// false where it cannot be told.
bool LinuxFrameExtentsSet(SDL_Window* window);
// Whether the window manager lists _NET_FRAME_EXTENTS among what it
// supports (the root's _NET_SUPPORTED); false where it cannot be told.
bool LinuxManagerTellsFrames(SDL_Window* window);
// Whether the X server shows the window now; true where it cannot be told.
bool LinuxWindowViewable(SDL_Window* window);
// Asks for the window to be mapped and raised without waiting for it;
// false where SDL must do it.
bool LinuxRequestMap(SDL_Window* window);
// Whether the manager holds the window iconic (WM_STATE); true where it
// cannot be told.
bool LinuxWindowIconic(SDL_Window* window);
// Withdraws the window and asks for it to be mapped again, without waiting;
// false where it cannot be done.
bool LinuxRemapAfresh(SDL_Window* window);
// Makes the window, not yet shown, a top-level window that is transient for
// nothing: SDL marks every window it makes transient for the root where no
// client has yet named the Motif hints (twm's server, spectrwm's), and
// tiling managers float such a window as a dialog. The decorations are then
// asked by the Motif hints, as SDL asks them elsewhere.
void LinuxMakeTopLevel(SDL_Window* window, bool decorated);
// Whether the window is mapped (a manager may still hide it); true where
// it cannot be told.
bool LinuxWindowMapped(SDL_Window* window);
// Asks for the window's outer top-left at x, y and its client area
// width x height in one request, without waiting for the answer; with
// fixedSize the size the window may take becomes that size alone. False
// where SDL must do it.
bool LinuxRequestGeometry(SDL_Window* window, int x, int y, int width, int height, bool fixedSize);
// Whether the window's _NET_WM_STATE on the server holds full screen; false
// where it cannot be told.
bool LinuxServerSaysFullscreen(SDL_Window* window);
// Asks the window manager to put the window into full screen or take it
// out (_NET_WM_STATE), without waiting for the answer.
void LinuxRequestFullscreenState(SDL_Window* window, bool fullscreen);
// Whether the window's _NET_WM_STATE on the server holds either maximised
// state; false where it cannot be told.
bool LinuxServerSaysMaximized(SDL_Window* window);
// Asks the window manager to take the window out of its maximised state,
// without waiting for the answer. SDL's own restore maps the window first
// where the server has it unmapped, and then waits without a limit for a
// MapNotify that a manager need not send.
void LinuxRequestUnmaximize(SDL_Window* window);
// Asks the window manager for the window's decorations (the Motif hints)
// without waiting for the answer, the way SDL asks for them; false where
// SDL must do it.
bool LinuxRequestDecorations(SDL_Window* window, bool decorated);
// Holds the X server for this connection alone (hold), or lets it go: while
// held no other client, the window manager included, changes anything, so
// that what was asked of the server stays so during an SDL call that waits
// for it (SDL's border change polls without a limit until the window is
// viewable; its show waits for a MapNotify where the window is unmapped).
// False where it cannot be done.
bool LinuxHoldServer(SDL_Window* window, bool hold);
// Sleeps until the X server has sent the window's connection something, or
// at most ms; not at all while Xlib holds events that have not been taken.
// Elsewhere it sleeps ms.
void LinuxAwaitServer(SDL_Window* window, Uint32 ms);
