// The window procedure of the one window, and the full-screen switch.
#pragma once

#include "sys.h"

extern int g_fullscreen;  // 1 while switched to full screen

// Size, keys, left button and close requests; everything else goes to
// DefWindowProcA.
LRESULT CALLBACK WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Into a width x height, 32-bit display mode as a borderless popup, or back
// to the 640 x 480 window at the top left corner.
void ToggleFullscreen(HWND hwnd, int width, int height);
