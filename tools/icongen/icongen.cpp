// icongen: writes the application icon (a .ico file with one 32 x 32 image of
// 16 colours, 4 bits per pixel, with its AND mask) from a text picture, or
// the same picture as a PNG of a given size for the desktop's icon themes.
// usage: icongen <picture.txt> <output.ico>
//        icongen --png <size> <picture.txt> <output.png>
//
// The picture file holds "colour <char> <index> <RRGGBB>" lines, then a line
// "picture" and 32 rows of 32 characters; '.' is transparent, '#' starts a
// comment line. The output is the same for the same picture, byte for byte.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "png_icon.h"

namespace {

const int kSide = kIconSide;
const int kColours = 16;
const int kXorStride = kSide / 2;  // two pixels per byte, rows already 4-byte aligned
const int kAndStride = kSide / 8;  // one bit per pixel, rows already 4-byte aligned
const int kHeaderSize = 40;        // BITMAPINFOHEADER
const int kImageSize = kHeaderSize + kColours * 4 + kXorStride * kSide + kAndStride * kSide;
const int kFileSize = 6 + 16 + kImageSize;

unsigned char g_palette[kColours][3];  // RGB of each index
int g_indexOf[256];                    // palette index of each character, -1 if none
bool g_indexNamed[kColours];           // palette entries that a character names
char g_rows[kSide][kSide];             // the picture as given
unsigned char g_file[kFileSize];

int Fail(const char* path, int line, const char* what) {
    fprintf(stderr, "%s:%d: %s\n", path, line, what);
    return 1;
}

void Put16(unsigned char* p, int v) {
    p[0] = (unsigned char)(v & 0xFF);
    p[1] = (unsigned char)((v >> 8) & 0xFF);
}

void Put32(unsigned char* p, int v) {
    Put16(p, v & 0xFFFF);
    Put16(p + 2, (v >> 16) & 0xFFFF);
}

// Strips the line end; true for lines that carry nothing.
bool IsBlank(char* line) {
    line[strcspn(line, "\r\n")] = 0;
    return line[0] == 0 || line[0] == '#';
}

int ReadPicture(const char* path) {
    FILE* in = fopen(path, "r");
    if (!in) return Fail(path, 0, "cannot open");
    for (int i = 0; i < 256; ++i) g_indexOf[i] = -1;
    char line[256];
    int lineNo = 0;
    int rows = -1;  // -1 while reading colours
    while (fgets(line, sizeof line, in)) {
        ++lineNo;
        if (IsBlank(line)) continue;
        if (rows < 0) {
            char ch;
            int index;
            unsigned rgb;
            if (strcmp(line, "picture") == 0) {
                rows = 0;
            } else if (sscanf(line, "colour %c %d %6x", &ch, &index, &rgb) == 3 && index >= 0 &&
                       index < kColours && ch != '.' && g_indexOf[(unsigned char)ch] < 0 &&
                       !g_indexNamed[index]) {
                g_indexNamed[index] = true;
                g_indexOf[(unsigned char)ch] = index;
                g_palette[index][0] = (unsigned char)(rgb >> 16);
                g_palette[index][1] = (unsigned char)(rgb >> 8);
                g_palette[index][2] = (unsigned char)rgb;
            } else {
                fclose(in);
                return Fail(path, lineNo,
                            "expected \"colour <char> <0-15> <RRGGBB>\" or \"picture\"");
            }
            continue;
        }
        if (rows == kSide || (int)strlen(line) != kSide) {
            fclose(in);
            return Fail(path, lineNo, "expected 32 rows of 32 characters");
        }
        for (int x = 0; x < kSide; ++x) {
            unsigned char ch = (unsigned char)line[x];
            if (ch != '.' && g_indexOf[ch] < 0) {
                fclose(in);
                return Fail(path, lineNo, "character without a colour line");
            }
        }
        memcpy(g_rows[rows++], line, kSide);
    }
    fclose(in);
    if (rows != kSide) return Fail(path, lineNo, "expected 32 rows of 32 characters");
    return 0;
}

void BuildFile() {
    memset(g_file, 0, sizeof g_file);
    unsigned char* p = g_file;
    // ICONDIR: reserved, type 1 (icon), one image.
    Put16(p + 2, 1);
    Put16(p + 4, 1);
    p += 6;
    // ICONDIRENTRY: size, colour count, planes, bits per pixel, bytes, offset.
    p[0] = kSide;
    p[1] = kSide;
    p[2] = kColours;
    Put16(p + 4, 1);
    Put16(p + 6, 4);
    Put32(p + 8, kImageSize);
    Put32(p + 12, 6 + 16);
    p += 16;
    // BITMAPINFOHEADER: the height counts the colour image and the mask.
    Put32(p, kHeaderSize);
    Put32(p + 4, kSide);
    Put32(p + 8, 2 * kSide);
    Put16(p + 12, 1);
    Put16(p + 14, 4);
    Put32(p + 20, kImageSize - kHeaderSize - kColours * 4);
    p += kHeaderSize;
    // Palette in B, G, R, 0 order.
    for (int i = 0; i < kColours; ++i, p += 4) {
        p[0] = g_palette[i][2];
        p[1] = g_palette[i][1];
        p[2] = g_palette[i][0];
    }
    // Colour image then mask, both bottom row first; the left pixel is the
    // high nibble or the high bit.
    unsigned char* mask = p + kXorStride * kSide;
    for (int row = 0; row < kSide; ++row) {
        const char* src = g_rows[kSide - 1 - row];
        for (int x = 0; x < kSide; ++x) {
            unsigned char ch = (unsigned char)src[x];
            if (ch == '.') {
                mask[row * kAndStride + x / 8] |= (unsigned char)(0x80 >> (x % 8));
            } else {
                int shift = (x % 2) ? 0 : 4;
                p[row * kXorStride + x / 2] |= (unsigned char)(g_indexOf[ch] << shift);
            }
        }
    }
}

// The picture as RGBA, '.' fully transparent, every other pixel opaque.
unsigned char g_rgba[kSide][kSide][4];

void BuildRgba() {
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            unsigned char ch = (unsigned char)g_rows[y][x];
            unsigned char* p = g_rgba[y][x];
            if (ch == '.') {
                p[0] = p[1] = p[2] = p[3] = 0;
                continue;
            }
            memcpy(p, g_palette[g_indexOf[ch]], 3);
            p[3] = 255;
        }
    }
}

int Usage() {
    fprintf(stderr,
            "usage: icongen <picture.txt> <output.ico>\n"
            "       icongen --png <size> <picture.txt> <output.png>\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && strcmp(argv[1], "--png") == 0) {
        char* end = nullptr;
        long side = strtol(argv[2], &end, 10);
        if (!*argv[2] || *end) return Usage();
        if (ReadPicture(argv[3]) != 0) return 1;
        BuildRgba();
        return WriteIconPng(argv[4], (int)side, g_rgba);
    }
    if (argc != 3) return Usage();
    if (ReadPicture(argv[1]) != 0) return 1;
    BuildFile();
    FILE* out = fopen(argv[2], "wb");
    if (!out) return Fail(argv[2], 0, "cannot write");
    bool ok = fwrite(g_file, 1, sizeof g_file, out) == sizeof g_file;
    ok = fclose(out) == 0 && ok;
    if (!ok) return Fail(argv[2], 0, "write failed");
    return 0;
}
