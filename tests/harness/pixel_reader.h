// Reading pixels back from the X server, as the end-to-end tests and the
// benchmarks check what the program shows.
#pragma once

struct _XDisplay;  // Xlib's Display

// Reads the width x height pixels at (x, y) of a window (or the root) as
// RGB, 3 bytes each, into rgb at (dx, dy) of a picture rowPixels wide;
// false when the server cannot give them.
bool ReadPixels(_XDisplay* d, unsigned long drawable, int x, int y, int width, int height,
                unsigned char* rgb, int dx, int dy, int rowPixels);

// The pixel at (x, y) of the window as 0xRRGGBB, or -1 when it cannot be read.
long ReadPixel(_XDisplay* d, unsigned long drawable, int x, int y);
