// The PNG writer, read back with zlib: the chunks and their checksums, the
// header, and the pixels of one zlib stream over every IDAT chunk.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "png_file.h"

namespace {

// What ReadPng found. The other fields mean something only while error is empty, since reading
// stops at the first fault.
struct Png {
    std::string error;  // empty when the file reads as a PNG
    int width = 0, height = 0, colourType = -1, idatChunks = 0;
    std::vector<unsigned char> pixels;  // without the filter bytes
};

// Reads four bytes, high byte first, as PNG stores its numbers: 00 00 02 80 gives 640. The casts
// come before the shifts so that a byte of 0x80 or more does not reach the sign bit of an int.
unsigned long Get32(const unsigned char* p) {
    return (unsigned long)p[0] << 24 | (unsigned long)p[1] << 16 | (unsigned long)p[2] << 8 | p[3];
}

// A file that cannot be opened gives an empty vector, which ReadPng then reports as a missing
// signature.
std::vector<unsigned char> ReadFileBytes(const std::string& path) {
    std::vector<unsigned char> bytes;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return bytes;
    unsigned char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    fclose(f);
    return bytes;
}

Png ReadPng(const std::string& path) {
    Png png;
    std::vector<unsigned char> file = ReadFileBytes(path);
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (file.size() < 8 || memcmp(file.data(), kSignature, 8) != 0) {
        png.error = "no PNG signature";
        return png;
    }
    std::vector<unsigned char> stream;
    size_t at = 8;
    bool ended = false;
    while (!ended) {
        // A chunk takes at least 12 bytes: length, type and CRC of 4 each. The subtraction cannot
        // wrap, because at moves on only past a chunk already found to fit.
        if (file.size() - at < 12) {
            png.error = "the file ends inside a chunk, or before IEND";
            return png;
        }
        unsigned long size = Get32(&file[at]);
        // Subtracting from what is left, instead of adding to size, keeps a huge length from
        // overflowing the check.
        if (file.size() - at - 12 < size) {
            png.error = "a chunk runs past the end of the file";
            return png;
        }
        const unsigned char* type = &file[at + 4];
        const unsigned char* data = type + 4;
        // The second call carries on from the first, so the sum covers type and data but not the
        // length field.
        unsigned long crc = crc32(crc32(0L, type, 4), data, (uInt)size);
        std::string name(reinterpret_cast<const char*>(type), 4);
        if (Get32(data + size) != crc) {
            png.error = name + "'s CRC is not that of its type and data";
            return png;
        }
        if (name == "IHDR") {
            // Testing the offset also refuses a second IHDR later in the file.
            if (size != 13 || at != 8) {
                png.error = "IHDR is not the first chunk of 13 bytes";
                return png;
            }
            png.width = (int)Get32(data);
            png.height = (int)Get32(data + 4);
            png.colourType = data[9];
            if (data[8] != 8 || data[10] || data[11] || data[12]) {
                png.error = "IHDR is not 8 bits, deflate, the standard filters, no interlace";
                return png;
            }
        } else if (name == "IDAT") {
            ++png.idatChunks;
            // Chunk borders may fall anywhere in the zlib stream, so the pieces are joined before
            // inflating.
            stream.insert(stream.end(), data, data + size);
        } else if (name == "IEND") {
            ended = true;
            // This also refuses an IEND that carries data, as its 12 bytes would then not reach
            // the end.
            if (at + 12 != file.size()) png.error = "bytes after IEND";
        } else {
            png.error = "an unexpected chunk " + name;
        }
        if (!png.error.empty()) return png;
        at += 12 + size;
    }
    // A file without IHDR still has colourType -1 and ends here too.
    int channels = png.colourType == 6 ? 4 : png.colourType == 2 ? 3 : 0;
    if (!channels) {
        png.error = "colour type " + std::to_string(png.colourType);
        return png;
    }
    // Each row starts with a filter byte: 7 RGB pixels make 22 bytes, and 5 such rows 110.
    size_t row = 1 + (size_t)png.width * (size_t)channels;
    // With the spare byte, a stream one byte too long shows up as a wrong rawSize; a longer one
    // makes uncompress fail.
    std::vector<unsigned char> raw(row * (size_t)png.height + 1);
    uLongf rawSize = (uLongf)raw.size();
    if (uncompress(raw.data(), &rawSize, stream.data(), (uLong)stream.size()) != Z_OK ||
        rawSize != row * (size_t)png.height) {
        png.error = "the IDAT chunks are not one zlib stream of the image's rows";
        return png;
    }
    for (int y = 0; y < png.height; ++y) {
        if (raw[(size_t)y * row] != 0) {
            png.error = "row " + std::to_string(y) + " has a filter other than none";
            return png;
        }
        // Skips the filter byte: with rows of 22 bytes, row 1 is bytes 23 to 43.
        png.pixels.insert(png.pixels.end(), raw.begin() + (long)(y * row + 1),
                          raw.begin() + (long)((y + 1) * row));
    }
    return png;
}

// The process id keeps test runs going on at the same time apart, the name keeps the cases of one
// run apart.
std::string TempPath(const char* name) {
    return ::testing::TempDir() + "/png_file_" + std::to_string(getpid()) + "_" + name + ".png";
}

struct ImageCase {
    const char* name;
    int width, height, channels;
    bool noise;      // incompressible: the stream outgrows one IDAT chunk
    int colourType;  // as IHDR must give it
};

void PrintTo(const ImageCase& c, std::ostream* os) { *os << c.name; }

class WritesPng : public ::testing::TestWithParam<ImageCase> {};

TEST_P(WritesPng, ReadsBackAsThePixels) {
    const ImageCase& c = GetParam();
    std::vector<unsigned char> pixels((size_t)c.width * (size_t)c.height * (size_t)c.channels);
    unsigned long seed = 12345;
    for (size_t i = 0; i < pixels.size(); ++i) {
        // A fixed seed and wrapping unsigned arithmetic give the same noise on each run.
        seed = seed * 1103515245ul + 12345ul;
        // The low bits of such a generator repeat quickly, so the noise takes higher ones. The
        // other pattern is regular and compresses well; byte 10 is 70 + 2 = 72.
        pixels[i] = c.noise ? (unsigned char)(seed >> 16) : (unsigned char)(i * 7 + i / 5);
    }
    std::string path = TempPath(c.name);
    ASSERT_TRUE(WritePngFile(path.c_str(), c.width, c.height, c.channels, pixels.data()));
    Png png = ReadPng(path);
    ASSERT_EQ(png.error, "");
    EXPECT_EQ(png.width, c.width);
    EXPECT_EQ(png.height, c.height);
    EXPECT_EQ(png.colourType, c.colourType);
    EXPECT_TRUE(png.pixels == pixels) << "the pixels read back differ";
    if (c.noise) {
        EXPECT_GT(png.idatChunks, 1);
    } else {
        EXPECT_EQ(png.idatChunks, 1);
    }
    // The same pixels, the same bytes.
    std::vector<unsigned char> first = ReadFileBytes(path);
    // Writes over the existing file, so this also fails if old contents are kept or appended to.
    ASSERT_TRUE(WritePngFile(path.c_str(), c.width, c.height, c.channels, pixels.data()));
    EXPECT_TRUE(ReadFileBytes(path) == first) << "a second write gave other bytes";
    remove(path.c_str());
}

// The names become part of test names and file paths, so they must be unique and use only letters,
// digits and underscores. widest_row sits exactly on the width limit.
INSTANTIATE_TEST_SUITE_P(
    Images, WritesPng,
    ::testing::Values(ImageCase{"one_pixel", 1, 1, kPngRgb, false, 2},
                      ImageCase{"rgb", 7, 5, kPngRgb, false, 2},
                      ImageCase{"rgba", 6, 9, kPngRgba, false, 6},
                      ImageCase{"widest_row", kPngMaxWidth, 2, kPngRgba, false, 6},
                      ImageCase{"noise", 640, 480, kPngRgb, true, 2}),
    [](const ::testing::TestParamInfo<ImageCase>& info) { return std::string(info.param.name); });

struct RefusalCase {
    const char* name;
    int width, height, channels;
    bool inMissingFolder;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class RefusesPng : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RefusesPng, LeavesNoFile) {
    const RefusalCase& c = GetParam();
    // Big enough for the largest case, 16385 x 2 RGBA or 131080 bytes, so a writer that wrongly
    // accepts it still reads inside the buffer.
    std::vector<unsigned char> pixels(4 * (size_t)(kPngMaxWidth + 1) * 2, 0x55);
    std::string path =
        c.inMissingFolder ? TempPath("no_such_folder") + "/image.png" : TempPath(c.name);
    // A file left by an earlier run with the same process id would otherwise look like one made
    // here.
    remove(path.c_str());
    EXPECT_FALSE(WritePngFile(path.c_str(), c.width, c.height, c.channels, pixels.data()));
    EXPECT_NE(access(path.c_str(), F_OK), 0) << path << " was left behind";
}

// Each case has one thing wrong. missing_folder passes a valid image, so only the path can make it
// fail.
INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusesPng,
    ::testing::Values(RefusalCase{"no_width", 0, 3, kPngRgb, false},
                      RefusalCase{"no_height", 3, 0, kPngRgba, false},
                      RefusalCase{"too_wide", kPngMaxWidth + 1, 2, kPngRgba, false},
                      RefusalCase{"two_channels", 3, 3, 2, false},
                      RefusalCase{"missing_folder", 3, 3, kPngRgb, true}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

}  // namespace
