/*
 * Copies a rectangle of a drawable through XGetImage into part of a packed RGB picture that the
 * caller owns; ReadPixel is the one-pixel case on top of it.
 */
#include "pixel_reader.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stddef.h>
#include <stdint.h>

namespace {

int ShiftOf(unsigned long mask) {
    int shift = 0;
    // Testing mask itself ends the loop for an empty mask, which gives 0; 0xFF0000 gives 16.
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

}  // namespace

bool ReadPixels(Display* d, unsigned long drawable, int x, int y, int width, int height,
                unsigned char* rgb, int dx, int dy, int rowPixels) {
    XImage* image =
        XGetImage(d, drawable, x, y, (unsigned)width, (unsigned)height, AllPlanes, ZPixmap);
    // A refused request also goes to Xlib's error handler, whose default ends the process, so the
    // caller sees false only with a handler that returns.
    if (!image) return false;
    int rs = ShiftOf(image->red_mask), gs = ShiftOf(image->green_mask),
        bs = ShiftOf(image->blue_mask);
    // The usual 32-bit little-endian layout read directly; any other through Xlib.
    bool direct = image->bits_per_pixel == 32 && image->byte_order == LSBFirst;
    for (int row = 0; row < height; ++row) {
        // With dx 0, dy 1 and rowPixels 4, the first row read lands at byte 12 of rgb.
        unsigned char* out = rgb + ((size_t)(dy + row) * (size_t)rowPixels + (size_t)dx) * 3;
        const uint32_t* in = (const uint32_t*)(image->data + (size_t)row * image->bytes_per_line);
        for (int col = 0; col < width; ++col) {
            unsigned long p = direct ? in[col] : XGetPixel(image, col, row);
            out[0] = (unsigned char)((p & image->red_mask) >> rs);
            out[1] = (unsigned char)((p & image->green_mask) >> gs);
            out[2] = (unsigned char)((p & image->blue_mask) >> bs);
            out += 3;
        }
    }
    XDestroyImage(image);
    return true;
}

long ReadPixel(Display* d, unsigned long drawable, int x, int y) {
    unsigned char rgb[3];
    if (!ReadPixels(d, drawable, x, y, 1, 1, rgb, 0, 0, 1)) return -1;
    // Colours run from 0 to 0xFFFFFF, so none can be mistaken for the -1 above.
    return (long)rgb[0] << 16 | (long)rgb[1] << 8 | rgb[2];
}
