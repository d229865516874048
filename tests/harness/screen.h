// What the session's display shows: the program's window found by its title,
// its geometry as the window manager keeps it, and pictures of its client
// area read back from the X server.
//
// QUORLIN_E2E_OWN_FRAME="left,top,right,bottom" gives the frame that the
// program's platform reserves round the client itself, whatever the window
// manager draws: a Windows build under Wine sizes its client as 640 x 480 less
// the frame of Windows. Without it (the Linux layer) the window's outer size
// is the client plus the manager's frame.
#pragma once

#include <string>
#include <vector>

#include "gl_window.h"      // Rgb
#include "window_finder.h"  // WindowId, Rect, Extents

enum { kNormalState = 1, kIconicState = 3 };  // ICCCM's WM_STATE values

extern const char kProgramTitle[];  // the title the program's window must carry

// A picture of the client area.
// The screen showed it at some moment from timeMs to doneMs; beforeMs is set
// by the waits (WaitForShot): the last moment they saw it not yet there.
struct Shot {
    long long timeMs;  // when it was taken (NowMs)
    long long doneMs;  // when its picture had come back
    long long beforeMs;
    int width, height;
    std::vector<unsigned char> rgb;  // rows top first, 3 bytes per pixel
};

std::string WindowName(WindowId w);  // WM_NAME
std::string NetWmName(WindowId w);   // _NET_WM_NAME (UTF-8), empty when unset
bool InClientList(WindowId w);       // among the windows the window manager manages
int WmState(WindowId w);             // WM_STATE: kNormalState, kIconicState, 0 when unset

// The whole window: the client area and the frame round it, the platform's
// own (QUORLIN_E2E_OWN_FRAME) where it has one, else the manager's.
Rect OuterRect(WindowId w);
// Where the client of a window at x, y with the outer size width x height
// lies, with the frame that w has now.
Rect ClientOf(WindowId w, int x, int y, int width, int height);

// Reads the client area of w; false when it is not on screen.
bool Capture(WindowId w, Shot* shot);
// From here on Capture reads each window's own contents instead of the
// screen (true), or the screen again (false): for a desktop whose
// compositor stops showing what the windows draw.
void CaptureWindowContents(bool on);

// Pixel (x, y) of the client area; black outside it.
Rgb ShotPixel(const Shot& shot, int x, int y);

// The whole screen as a PNG in the test's output directory; returns the path.
std::string SaveScreen(const std::string& name);
// A shot as a PNG in the test's output directory; returns the path.
std::string SaveShot(const Shot& shot, const std::string& name);
