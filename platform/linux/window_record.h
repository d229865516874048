// The one window as the layer keeps it: its SDL window, its procedure, its
// style, and the client size that the procedure was told last. Calls nothing
// of the layer but the procedure.
#pragma once

#include <SDL.h>

#include "sys.h"

extern SDL_Window* g_sdlWindow;  // the one window, null while there is none
extern bool g_sdlWindowHasGl;    // made for OpenGL: a rendering context can be had
extern WNDPROC g_windowProc;
extern LONG g_windowStyle;      // GWL_STYLE as last set, without WS_VISIBLE
extern bool g_windowMinimized;  // off the screen by the user's or the manager's hand
extern bool g_windowGone;       // destroyed by another client of the X server
extern bool g_windowManaged;    // a window manager frames it: asked when it is first shown
// The layer took the frame off for full screen: it goes back on before the
// window leaves full screen.
extern bool g_windowUnframedForFullscreen;

// WM_SIZE's kinds of change.
const WPARAM kSizeRestored = 0;
const WPARAM kSizeMinimized = 1;
const WPARAM kSizeMaximized = 2;

// The window's handle, or null while there is none.
HWND LinuxWindowHandle();
// Whether hwnd is the live window.
bool LinuxIsWindow(HWND hwnd);
// Calls the window's procedure at once, as the platform does for the
// messages that it sends rather than posts.
LRESULT LinuxSendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

bool LinuxIsBordered(LONG style);
bool LinuxIsResizable(LONG style);

// WM_SIZE with this client size, unless the procedure was told it last.
void LinuxReportClientSize(int width, int height, WPARAM kind);
// WM_SIZE with the size SDL has for the window now (0 x 0 while minimised).
void LinuxReportCurrentSize();
// Forgets the window (SDL's has gone already).
void LinuxForgetWindow();
