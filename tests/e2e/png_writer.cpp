/*
 * Encodes RGB pixels as a PNG without an image or compression library. WritePng puts a filter byte
 * before each row, StoredZlib wraps the rows uncompressed, and PutChunk frames each part with its
 * length and checksum. The whole image is built in memory and then written at once.
 */
#include "png_writer.h"

#include <stdint.h>
#include <stdio.h>

#include <vector>

namespace {

// Works bit by bit, lowest bit first. The mask is all ones when the bit shifted out is 1 and zero
// otherwise, so the polynomial is applied only then.
uint32_t Crc32(const unsigned char* data, size_t size, uint32_t crc = 0) {
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Most significant byte first, as PNG wants: 640 goes out as 00 00 02 80.
void PutU32(std::vector<unsigned char>* out, uint32_t v) {
    out->push_back((unsigned char)(v >> 24));
    out->push_back((unsigned char)(v >> 16));
    out->push_back((unsigned char)(v >> 8));
    out->push_back((unsigned char)v);
}

void PutChunk(std::vector<unsigned char>* out, const char type[4],
              const std::vector<unsigned char>& body) {
    PutU32(out, (uint32_t)body.size());
    // The checksum covers type and body but not the length, so the start is taken after the
    // length.
    size_t start = out->size();
    out->insert(out->end(), type, type + 4);
    out->insert(out->end(), body.begin(), body.end());
    PutU32(out, Crc32(out->data() + start, out->size() - start));
}

// A zlib stream of stored (uncompressed) deflate blocks.
std::vector<unsigned char> StoredZlib(const std::vector<unsigned char>& raw) {
    std::vector<unsigned char> z = {0x78, 0x01};
    const size_t kMaxBlock = 65535;
    size_t pos = 0;
    // Runs at least once, so empty input still gets a final block. A 640x480 image has 922080 raw
    // bytes: 14 full blocks and a last one of 4590.
    do {
        size_t n = raw.size() - pos < kMaxBlock ? raw.size() - pos : kMaxBlock;
        bool last = pos + n == raw.size();
        z.push_back(last ? 1 : 0);
        // Deflate wants the length low byte first, followed by its complement.
        z.push_back((unsigned char)(n & 0xFF));
        z.push_back((unsigned char)(n >> 8));
        z.push_back((unsigned char)(~n & 0xFF));
        z.push_back((unsigned char)((~n >> 8) & 0xFF));
        z.insert(z.end(), raw.begin() + (long)pos, raw.begin() + (long)(pos + n));
        pos += n;
    } while (pos < raw.size());
    uint32_t a = 1, b = 0;  // Adler-32
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    PutU32(&z, (b << 16) | a);
    return z;
}

}  // namespace

// rgb must hold width * height * 3 bytes, top row first and without padding between rows.
bool WritePng(const std::string& path, int width, int height, const unsigned char* rgb) {
    if (width <= 0 || height <= 0) return false;
    std::vector<unsigned char> raw;
    raw.reserve((size_t)height * ((size_t)width * 3 + 1));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // filter: none
        const unsigned char* row = rgb + (size_t)y * (size_t)width * 3;
        raw.insert(raw.end(), row, row + (size_t)width * 3);
    }
    std::vector<unsigned char> header;
    PutU32(&header, (uint32_t)width);
    PutU32(&header, (uint32_t)height);
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, no interlace

    std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    PutChunk(&png, "IHDR", header);
    PutChunk(&png, "IDAT", StoredZlib(raw));
    PutChunk(&png, "IEND", {});

    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = fwrite(png.data(), 1, png.size(), f) == png.size();
    // fclose runs even after a short write, and its result counts because buffered bytes may fail
    // only then.
    return fclose(f) == 0 && ok;
}
