// Recording stand-ins for the window, message, display and context calls of
// the platform, linked in place of the platform layer: each call is logged
// with its arguments, and its result is set by the test.
#pragma once

#include "sys.h"

struct Win32Call {
    char name[32];
    intptr_t a[7];  // the arguments, as integers, in the platform's order
};

enum { kMaxWin32Calls = 128 };
extern Win32Call g_win32Calls[kMaxWin32Calls];
extern int g_win32CallCount;

// Results the stand-ins give.
struct Win32Script {
    ATOM registerResult;
    HWND createResult;
    LONG displayChangeResult;
    HDC getDCResult;
    int chooseResult;
    HGLRC createContextResult;
    PROC swapIntervalProc;
    // PeekMessageA hands these out in order; message 0 means "queue empty".
    MSG queue[32];
    int queueLength;
    int queueNext;
};
extern Win32Script g_win32;

// What the stand-ins saw of the records passed to them.
extern WNDCLASSEXA g_lastClass;
extern DEVMODEA g_lastMode;
extern PIXELFORMATDESCRIPTOR g_lastPixelFormat;
extern char g_lastTitle[64];
extern char g_lastClassName[64];

void ResetWin32();

// Index of the first logged call named `name` from index `from`, or -1.
int FindWin32Call(const char* name, int from = 0);
int CountWin32Calls(const char* name);

// Appends a message, or with message 0 a pass that finds the queue empty.
void QueueMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, HWND hwnd = (HWND)0x10);
