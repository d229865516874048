// The OpenGL drawing surface of the one window.
#pragma once

#include "sys.h"

typedef BOOL(WINAPI* SwapIntervalProc)(int interval);
extern SwapIntervalProc g_pfnSwapInterval;  // wglSwapIntervalEXT, or null

// Device context, pixel format, rendering context made current, swap
// interval 0, black clear colour and the first projection.
void InitRenderContext();

// Releases whatever of the two contexts is held, rendering context first.
void ReleaseRenderContext();

// 1 ties buffer swaps to the vertical retrace, 0 frees them from it.
void SetSwapInterval(int interval);
