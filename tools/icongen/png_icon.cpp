// Scales the 32 x 32 icon by area: each output pixel averages the picture
// over the square it covers, in premultiplied alpha. Whole multiples of 32
// stay pixel-exact; 16 and 48 blend the edges of the pixels they split.
#include "png_icon.h"

#include <stdio.h>
#include <string.h>
#include <zlib.h>

namespace {

const int kMaxSide = 512;

// One filter byte then RGBA per row.
unsigned char g_raw[kMaxSide * (1 + kMaxSide * 4)];
unsigned char g_packed[kMaxSide * (1 + kMaxSide * 4) + kMaxSide * 64];

void Put32(unsigned char* p, unsigned long v) {
    p[0] = (unsigned char)(v >> 24);
    p[1] = (unsigned char)(v >> 16);
    p[2] = (unsigned char)(v >> 8);
    p[3] = (unsigned char)v;
}

bool WriteChunk(FILE* out, const char* type, const unsigned char* data, unsigned long size) {
    unsigned char head[8];
    Put32(head, size);
    memcpy(head + 4, type, 4);
    unsigned long crc = crc32(0L, head + 4, 4);
    if (size) crc = crc32(crc, data, (uInt)size);
    unsigned char tail[4];
    Put32(tail, crc);
    return fwrite(head, 1, 8, out) == 8 && (size == 0 || fwrite(data, 1, size, out) == size) &&
           fwrite(tail, 1, 4, out) == 4;
}

// Length of the overlap of [a0, a1) and [b0, b1).
int Overlap(int a0, int a1, int b0, int b1) {
    int lo = a0 > b0 ? a0 : b0;
    int hi = a1 < b1 ? a1 : b1;
    return hi > lo ? hi - lo : 0;
}

// In units where an output pixel is kIconSide wide and a picture pixel side wide.
void Scale(int side, const unsigned char (*rgba)[kIconSide][4]) {
    for (int y = 0; y < side; ++y) {
        unsigned char* row = g_raw + y * (1 + side * 4);
        row[0] = 0;  // filter: none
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
            unsigned char* p = row + 1 + x * 4;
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
    uLongf packed = sizeof g_packed;
    uLong raw = (uLong)side * (1 + side * 4);
    if (compress2(g_packed, &packed, g_raw, raw, 9) != Z_OK) {
        fprintf(stderr, "%s: compression failed\n", path);
        return 1;
    }
    // IHDR: width, height, 8 bits, colour type 6 (RGBA), deflate, no filter
    // method beyond the standard one, no interlace.
    unsigned char header[13];
    Put32(header, (unsigned long)side);
    Put32(header + 4, (unsigned long)side);
    header[8] = 8;
    header[9] = 6;
    header[10] = header[11] = header[12] = 0;
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    FILE* out = fopen(path, "wb");
    if (!out) {
        fprintf(stderr, "%s: cannot write\n", path);
        return 1;
    }
    bool ok = fwrite(kSignature, 1, 8, out) == 8 && WriteChunk(out, "IHDR", header, 13) &&
              WriteChunk(out, "IDAT", g_packed, packed) && WriteChunk(out, "IEND", nullptr, 0);
    ok = fclose(out) == 0 && ok;
    if (!ok) {
        fprintf(stderr, "%s: write failed\n", path);
        return 1;
    }
    return 0;
}
