// Each row goes to deflate behind its filter byte (none), as one zlib stream
// at the best compression; the stream goes out in IDAT chunks of at most the
// output buffer, so an image that compresses to less is one IDAT chunk.
#include "png_file.h"

#include <stdio.h>
#include <string.h>
#include <zlib.h>

namespace {

unsigned char g_row[1 + kPngMaxWidth * kPngRgba];
unsigned char g_packed[256 * 1024];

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

// Deflates what `stream` holds as input; every time the output buffer
// fills (and at the end, with Z_FINISH) its contents go out as one IDAT.
bool Deflate(FILE* out, z_stream* stream, int flush) {
    for (;;) {
        int result = deflate(stream, flush);
        if (result == Z_STREAM_ERROR) return false;
        bool full = stream->avail_out == 0;
        if (full || (flush == Z_FINISH && result == Z_STREAM_END)) {
            unsigned long size = sizeof g_packed - stream->avail_out;
            if (!WriteChunk(out, "IDAT", g_packed, size)) return false;
            stream->next_out = g_packed;
            stream->avail_out = sizeof g_packed;
        }
        if (flush == Z_FINISH ? result == Z_STREAM_END : stream->avail_in == 0 && !full) {
            return true;
        }
    }
}

bool WriteImage(FILE* out, int width, int height, int channels, const unsigned char* pixels) {
    // IHDR: width, height, 8 bits, colour type 2 (RGB) or 6 (RGBA), deflate,
    // the standard filter method, no interlace.
    unsigned char header[13];
    Put32(header, (unsigned long)width);
    Put32(header + 4, (unsigned long)height);
    header[8] = 8;
    header[9] = channels == kPngRgba ? 6 : 2;
    header[10] = header[11] = header[12] = 0;
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (fwrite(kSignature, 1, 8, out) != 8 || !WriteChunk(out, "IHDR", header, 13)) return false;

    z_stream stream;
    memset(&stream, 0, sizeof stream);
    if (deflateInit(&stream, Z_BEST_COMPRESSION) != Z_OK) return false;
    stream.next_out = g_packed;
    stream.avail_out = sizeof g_packed;
    size_t rowBytes = (size_t)width * (size_t)channels;
    bool ok = true;
    for (int y = 0; ok && y < height; ++y) {
        g_row[0] = 0;  // filter: none
        memcpy(g_row + 1, pixels + (size_t)y * rowBytes, rowBytes);
        stream.next_in = g_row;
        stream.avail_in = (uInt)(1 + rowBytes);
        ok = Deflate(out, &stream, Z_NO_FLUSH);
    }
    ok = ok && Deflate(out, &stream, Z_FINISH);
    deflateEnd(&stream);
    return ok && WriteChunk(out, "IEND", nullptr, 0);
}

}  // namespace

bool WritePngFile(const char* path, int width, int height, int channels,
                  const unsigned char* pixels) {
    if (width < 1 || height < 1 || width > kPngMaxWidth) return false;
    if (channels != kPngRgb && channels != kPngRgba) return false;
    FILE* out = fopen(path, "wb");
    if (!out) return false;
    bool ok = WriteImage(out, width, height, channels, pixels);
    return fclose(out) == 0 && ok;
}
