// One frame: clear, one test step, the four text lines, present, and the
// frame-rate meter.
#pragma once

#include "sys.h"

extern float g_fps;         // last published frame rate, frames per second
extern int g_fpsFrames;     // frames completed since the last publication
extern DWORD g_fpsRefTime;  // clock reading, ms, of the last publication; 0 at start

// Renders and presents one whole frame on g_hDC.
void RenderFrame();

// Counts the frame just presented and publishes a rate once at least 1 s has
// passed since the last publication.
void UpdateFrameRate();
