// The window as the program creates it and as the switch back from full
// screen restores it: overlapped and visible, 640 x 480 at the top left.
#pragma once

#include "sys.h"

const DWORD kWindowedStyle = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
const int kWindowWidth = 640;
const int kWindowHeight = 480;
