// PNG files of 8-bit RGB or RGBA pixels, deflated with zlib: the icon
// themes' icons (icongen) and the screenshots that the tests save for a
// person to look at. The same pixels give the same bytes.
#pragma once

// Bytes per pixel of the two kinds of pixels written.
const int kPngRgb = 3;
const int kPngRgba = 4;
// The widest image written: one row at a time goes through a fixed buffer.
const int kPngMaxWidth = 16384;

// pixels: height rows of width pixels of `channels` bytes (kPngRgb or
// kPngRgba), top row first. False when the file cannot be written, or
// when the image is empty or wider than kPngMaxWidth (no file is made).
bool WritePngFile(const char* path, int width, int height, int channels,
                  const unsigned char* pixels);
