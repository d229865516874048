// Process-wide state that more than one subsystem touches. Each variable is
// written by one owner (named beside it) and read by the others; everything
// runs on the one thread, so nothing is locked.
#pragma once

#include "sys.h"

enum { kTextLineSize = 32 };  // every text line: 31 characters and the NUL

// Milliseconds of the clock become seconds through this single-precision
// constant, widened to double (0.0010000000474974513) for the product: in the
// response times and in the frame-rate meter alike.
const float kSecondsPerMs = 0.001f;

extern int g_width;   // client width in pixels; written by the size event
extern int g_height;  // client height in pixels; written by the size event

// Test state word: mode (0 or 1) in the high 16 bits, phase in the low 16.
extern int g_state;

extern char g_messageText[kTextLineSize];  // written by the test step
extern char g_averageText[kTextLineSize];  // written by the test step
extern char g_modeText[kTextLineSize];     // written by the frame cycle
extern char g_fpsText[kTextLineSize];      // written by the frame cycle

extern int g_keyLatch;   // 1 after any key-down since the last clear (an edge latch)
extern int g_mouseDown;  // 1 after a left-button press in the client area since the last clear

extern HWND g_hWnd;  // the main window; set once at start-up
extern HDC g_hDC;    // the window's device context while the renderer is up
extern HGLRC g_hRC;  // the rendering context while the renderer is up
