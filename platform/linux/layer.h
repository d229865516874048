// What the files of the Linux layer share about its one window, its message
// queue and its rendering contexts. The program never sees this; the layer's
// own tests use the two teardown calls at the end.
#pragma once

#include <SDL.h>

#include "instance.h"
#include "sys.h"
#include "x11_guard.h"

// ---- Window (window.cpp) ------------------------------------------------------
extern SDL_Window* g_sdlWindow;  // the one window, null while there is none
extern bool g_sdlWindowHasGl;    // made for OpenGL: a rendering context can be had

// SDL video, initialised on first use; false where no display can be opened.
bool LinuxEnsureVideo();
// The window's handle, or null while there is none.
HWND LinuxWindowHandle();
// Whether hwnd is the live window.
bool LinuxIsWindow(HWND hwnd);
// Calls the window's procedure at once, as the platform does for the
// messages that it sends rather than posts.
LRESULT LinuxSendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Turns one of SDL's window events into what the procedure gets (WM_SIZE at
// once, WM_CLOSE posted).
void LinuxHandleWindowEvent(const SDL_WindowEvent& event);
// Takes SDL's pending window events (and only those) until the window's
// client size is width x height or timeoutMs have passed; then reports the
// client size if it changed.
void LinuxSettleSize(int width, int height, Uint32 timeoutMs);
// Gives the window the frame and sizing of its style again (SDL leaves a
// full-screen window's alone). A frame change waits while the window is off
// the screen (minimised): SDL would block until it is mapped again.
void LinuxApplyWindowStyle();
// Makes a frame change that waited, once the window is on the screen again.
void LinuxApplyPendingStyle();

// ---- Messages (messages.cpp, keys.cpp) ------------------------------------------
// Appends a message to the queue; false when the queue is full.
bool LinuxPostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Forgets the queued messages of hwnd.
void LinuxDropMessages(HWND hwnd);
// Empties the queue and drops a pending quit request.
void LinuxResetMessages();
// The Win32 virtual-key code of a key, 0 for a key without one.
WORD LinuxVirtualKey(const SDL_Keysym& keysym);

// ---- Display mode (display.cpp) -------------------------------------------------
// Leaves a display mode that ChangeDisplaySettingsA set, if any.
void LinuxRestoreDisplayMode();

// ---- Rendering contexts (context.cpp) -------------------------------------------
// Asks SDL for a visual that suits a double-buffered RGBA format with a depth
// buffer: X fixes a window's visual when the window is made, so this comes
// before SDL_CreateWindow.
void LinuxPrepareVisual();
// Unbinds and deletes every rendering context and forgets the pixel format.
void LinuxDeleteContexts();

// ---- Resources (instance.cpp) ----------------------------------------------------
// The picture behind an icon handle of LoadIconA, or null.
SDL_Surface* LinuxIconSurface(HICON icon);

// ---- Teardown ---------------------------------------------------------------------
// Ends the window as the end of the process would: contexts, display mode,
// queued messages and the SDL window go. The program never calls it.
void LinuxDestroyWindow(HWND hwnd);
// Destroys the window, empties the queue, drops a pending quit and shuts SDL
// video down, so that the next window starts afresh on whatever display
// DISPLAY names then.
void LinuxShutdownVideo();
