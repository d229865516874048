// The one window as the layer keeps it, in one record: its SDL window, its
// procedure, the rectangle asked for at its creation, whether it is shown
// or minimised, and the client size that the procedure was told last. Its
// place and full screen are the place model's (window_place.h). Calls
// nothing of the layer but the procedure.
#pragma once

#include <SDL.h>

#include "sys.h"

// A frame's widths on each side of the client area.
struct LinuxFrame {
    int top, left, bottom, right;
    bool operator==(const LinuxFrame& o) const {
        return top == o.top && left == o.left && bottom == o.bottom && right == o.right;
    }
};

// Everything the layer keeps of the window, from its creation to its
// destruction; LinuxForgetWindow clears it all at once.
struct LinuxWindow {
    SDL_Window* sdl;      // the one window, null while there is none
    bool hasGl;           // made for OpenGL: a rendering context can be had
    bool pixelFormatSet;  // SetPixelFormat has given its device context the one format
    WNDPROC proc;
    // The outer rectangle asked for at creation: given at the first show.
    int createX, createY, createWidth, createHeight;
    bool shown;      // the first show has been made
    bool minimized;  // off the screen by the user's or the manager's hand
    // Destroyed by another client of the X server, and its procedure has
    // been told (WM_DESTROY).
    bool destroyedElsewhere;

    // The client size the procedure was told last (WM_SIZE), once sizeReported.
    bool sizeReported;
    int reportedWidth, reportedHeight;
};

extern LinuxWindow g_window;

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
// Forgets the window, all of its record at once (SDL's has gone already).
void LinuxForgetWindow();
