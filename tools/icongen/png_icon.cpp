// Scales the 32 x 32 icon by area: each output pixel averages the picture
// over the square it covers, in premultiplied alpha. Whole multiples of 32
// stay pixel-exact; 16 and 48 blend the edges of the pixels they split.
#include "png_icon.h"

#include <stdio.h>

#include "png_file.h"

namespace {

const int kMaxSide = 512;

// The scaled icon, RGBA, top row first.
unsigned char g_scaled[kMaxSide * kMaxSide * 4];

// Length of the overlap of [a0, a1) and [b0, b1).
int Overlap(int a0, int a1, int b0, int b1) {
    int lo = a0 > b0 ? a0 : b0;
    int hi = a1 < b1 ? a1 : b1;
    return hi > lo ? hi - lo : 0;
}

// In units where an output pixel is kIconSide wide and a picture pixel side wide.
void Scale(int side, const unsigned char (*rgba)[kIconSide][4]) {
    for (int y = 0; y < side; ++y) {
        unsigned char* row = g_scaled + y * side * 4;
        for (int x = 0; x < side; ++x) {
            unsigned long sum[4] = {0, 0, 0, 0};
            for (int sy = 0; sy < kIconSide; ++sy) {
                int wy = Overlap(y * kIconSide, (y + 1) * kIconSide, sy * side, (sy + 1) * side);
                if (!wy) continue;
                for (int sx = 0; sx < kIconSide; ++sx) {
                    int wx =
                        Overlap(x * kIconSide, (x + 1) * kIconSide, sx * side, (sx + 1) * side);
                    unsigned long w = (unsigned long)(wx * wy) * rgba[sy][sx][3];
                    for (int c = 0; c < 3; ++c) sum[c] += w * rgba[sy][sx][c];
                    sum[3] += w;
                }
            }
            unsigned char* p = row + x * 4;
            unsigned long area = (unsigned long)kIconSide * kIconSide;
            for (int c = 0; c < 3; ++c)
                p[c] = sum[3] ? (unsigned char)((sum[c] + sum[3] / 2) / sum[3]) : 0;
            p[3] = (unsigned char)((sum[3] + area / 2) / area);
        }
    }
}

}  // namespace

int WriteIconPng(const char* path, int side, const unsigned char (*rgba)[kIconSide][4]) {
    if (side < 1 || side > kMaxSide) {
        fprintf(stderr, "%s: size must be 1 to %d\n", path, kMaxSide);
        return 1;
    }
    Scale(side, rgba);
    if (!WritePngFile(path, side, side, kPngRgba, g_scaled)) {
        fprintf(stderr, "%s: cannot write\n", path);
        return 1;
    }
    return 0;
}
