// The one window as the layer keeps it, in one record: its SDL window, its
// procedure and style, what the layer has learnt of the window manager, the
// rectangle last asked for, and the client size that the procedure was told
// last. Calls nothing of the layer but the procedure.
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
    LONG style;         // GWL_STYLE as last set, without WS_VISIBLE
    bool stylePending;  // that style waits to be given to the SDL window
    // The outer rectangle asked for at creation: given at the first show.
    int createX, createY, createWidth, createHeight;
    bool shown;      // the first show has been made
    bool minimized;  // off the screen by the user's or the manager's hand
    // Destroyed by another client of the X server, and its procedure has
    // been told (WM_DESTROY).
    bool destroyedElsewhere;

    // Of the window manager, asked when the window is first shown:
    bool managed;    // a window manager frames it
    bool frameTold;  // it tells the frames it puts on (_NET_FRAME_EXTENTS)
    // It mapped the window somewhere else than it was created: it places the
    // window itself (a tiling manager, Weston's). Known once placementNoted.
    bool placedByManager;
    bool placementNoted;
    // Its answers so far since the first show: its configures of the window
    // and its notes of the frame.
    unsigned managerAnswers;
    LinuxFrame borderedFrame;  // its frame of a bordered style, once borderedFrameKnown
    bool borderedFrameKnown;
    // The layer took the frame off for full screen: it goes back on before
    // the window leaves full screen.
    bool unframedForFullscreen;
    // The window is leaving full screen, which covered this client size at
    // the screen's corner: a manager's answer with that rectangle after the
    // leave is its answer from before it (Sway's, while it finishes the leave).
    bool leavingFullscreen;
    int fullscreenWidth, fullscreenHeight;
    bool leaveAnsweredOtherwise;  // the manager has since configured another size
    // While the program holds full screen: the server has shown the window
    // in the manager's full-screen state since the program's request, and
    // how often a leave that the program did not ask for was asked back.
    bool fullscreenGranted;
    int fullscreenAskedBack;
    bool wmStateChanged;  // the window's _NET_WM_STATE changed: to be looked at

    // The outer rectangle the window was last placed at (once placed).
    bool placed;
    int placeX, placeY, placeWidth, placeHeight;
    // What the last placing request waits for: the frame, the client size,
    // and where it asked the manager to put the frame's corner.
    LinuxFrame wantFrame;
    int wantWidth, wantHeight;
    int requestX, requestY;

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
