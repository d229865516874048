// The application icon: the compiled-in res/quorlin.ico decoded into a
// surface, and the decoder on hand-made and damaged icon files.
#include <gtest/gtest.h>
#include <stdint.h>

#include <memory>
#include <vector>

#include "app_icon.h"

// res/quorlin.ico as compiled into the platform layer.
extern const unsigned char g_appIconIco[];
extern const size_t g_appIconIcoSize;

namespace {

uint32_t PixelOf(const SDL_Surface* s, int x, int y) {
    const Uint8* row = (const Uint8*)s->pixels + y * s->pitch;
    return ((const uint32_t*)row)[x];
}

void Put16(std::vector<unsigned char>& v, size_t at, unsigned value) {
    v[at] = (unsigned char)(value & 0xFF);
    v[at + 1] = (unsigned char)(value >> 8);
}

void Put32(std::vector<unsigned char>& v, size_t at, uint32_t value) {
    Put16(v, at, value & 0xFFFF);
    Put16(v, at + 2, value >> 16);
}

std::vector<unsigned char> Embedded() {
    return std::vector<unsigned char>(g_appIconIco, g_appIconIco + g_appIconIcoSize);
}

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
typedef std::unique_ptr<SDL_Surface, SurfaceDeleter> Surface;

}  // namespace

// Places in tools/icongen/quorlin_icon.txt that tell its colours and mask apart.
TEST(AppIcon, IsTheStopwatchOf32By32WithItsMask) {
    Surface icon(LinuxCreateAppIcon());
    ASSERT_TRUE(icon);
    EXPECT_EQ(32, icon->w);
    EXPECT_EQ(32, icon->h);
    EXPECT_EQ((Uint32)SDL_PIXELFORMAT_ARGB8888, icon->format->format);
    struct {
        int x, y;
        uint32_t argb;
        const char* what;
    } const cases[] = {
        {0, 0, 0x00000000, "top left corner, transparent"},
        {31, 31, 0x00000000, "bottom right corner, transparent"},
        {2, 18, 0x00000000, "just outside the case, transparent"},
        {11, 0, 0xFF000000, "outline of the crown"},
        {15, 1, 0xFFC0C0C0, "crown"},
        {4, 18, 0xFFC0C0C0, "case on the left"},
        {10, 22, 0xFFFFFFFF, "face"},
        {19, 11, 0xFF00FF00, "elapsed part of the face"},
        {17, 17, 0xFFFF0000, "hand"},
        {15, 18, 0xFF000000, "centre: colour index 0, opaque"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.argb, PixelOf(icon.get(), c.x, c.y)) << c.what << " at " << c.x << "," << c.y;
    }
}

// A 3 x 2 image: rows padded to four bytes, bottom row first, the left pixel
// in the high nibble, palette entries in B, G, R order, the mask deciding.
TEST(AppIcon, DecodesRowsNibblesPaletteAndMask) {
    const size_t header = 6 + 16, image = 40 + 16 * 4 + 4 * 2 + 4 * 2;
    std::vector<unsigned char> ico(header + image, 0);
    Put16(ico, 2, 1);
    Put16(ico, 4, 1);
    ico[6] = 3;
    ico[7] = 2;
    Put32(ico, 6 + 8, image);
    Put32(ico, 6 + 12, header);
    Put32(ico, header, 40);
    Put32(ico, header + 4, 3);
    Put32(ico, header + 8, 4);
    Put16(ico, header + 12, 1);
    Put16(ico, header + 14, 4);
    const size_t palette = header + 40, xorBits = palette + 64, andBits = xorBits + 8;
    const unsigned char bgr[4][3] = {
        {0x01, 0x02, 0x03}, {0x56, 0x34, 0x12}, {0xAB, 0xCD, 0xEF}, {0x00, 0x80, 0x00}};
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 3; ++k) ico[palette + i * 4 + k] = bgr[i][k];
    // Stored bottom row first: the top row holds indices 1 2 3, the bottom 0 3 15.
    ico[xorBits + 0] = 0x03;
    ico[xorBits + 1] = 0xF0;
    ico[xorBits + 4] = 0x12;
    ico[xorBits + 5] = 0x30;
    // Masked: the top row's third pixel and the bottom row's second.
    ico[andBits + 0] = 0x40;
    ico[andBits + 4] = 0x20;

    Surface s(LinuxDecodeIcon(ico.data(), ico.size()));
    ASSERT_TRUE(s);
    ASSERT_EQ(3, s->w);
    ASSERT_EQ(2, s->h);
    EXPECT_EQ(0xFF123456u, PixelOf(s.get(), 0, 0));
    EXPECT_EQ(0xFFEFCDABu, PixelOf(s.get(), 1, 0));
    EXPECT_EQ(0x00000000u, PixelOf(s.get(), 2, 0));
    EXPECT_EQ(0xFF030201u, PixelOf(s.get(), 0, 1));
    EXPECT_EQ(0x00000000u, PixelOf(s.get(), 1, 1));
    EXPECT_EQ(0xFF000000u, PixelOf(s.get(), 2, 1));  // index 15, black by default
}

// Every shortened copy is refused; each copy is exactly as long as given so
// that a read beyond it is caught by the address sanitizer.
TEST(AppIcon, RefusesEveryTruncation) {
    std::vector<unsigned char> whole = Embedded();
    for (size_t n = 0; n < whole.size(); ++n) {
        std::vector<unsigned char> part(whole.begin(), whole.begin() + n);
        Surface s(LinuxDecodeIcon(n ? part.data() : nullptr, n));
        EXPECT_FALSE(s) << "first " << n << " bytes";
    }
    Surface s(LinuxDecodeIcon(whole.data(), whole.size()));
    EXPECT_TRUE(s);
}

// One field of the real icon changed at a time.
TEST(AppIcon, RefusesWhatIsNotA16ColourIcon) {
    const size_t bmp = 22;
    struct {
        size_t at;
        int bytes;
        uint32_t value;
        const char* what;
    } const cases[] = {
        {0, 2, 1, "reserved field set"},
        {2, 2, 2, "a cursor file"},
        {4, 2, 0, "no image"},
        {6 + 8, 4, 0x10000, "image larger than the file"},
        {6 + 12, 4, 0x10000, "image beyond the end"},
        {6 + 8, 4, 40 + 64, "image too short for its pixels"},
        {6 + 0, 1, 16, "entry width differs"},
        {bmp, 4, 0x474E5089, "PNG image"},
        {bmp, 4, 124, "another bitmap header"},
        {bmp + 8, 4, 32, "height without the mask"},
        {bmp + 12, 2, 2, "two planes"},
        {bmp + 14, 2, 8, "8 bits per pixel"},
        {bmp + 16, 4, 2, "compressed"},
        {bmp + 32, 4, 17, "more colours than 4 bits"},
        {bmp + 32, 4, 2, "colour index beyond the palette"},
    };
    for (const auto& c : cases) {
        std::vector<unsigned char> ico = Embedded();
        if (c.bytes == 1) ico[c.at] = (unsigned char)c.value;
        if (c.bytes == 2) Put16(ico, c.at, c.value);
        if (c.bytes == 4) Put32(ico, c.at, c.value);
        Surface s(LinuxDecodeIcon(ico.data(), ico.size()));
        EXPECT_FALSE(s) << c.what;
    }
}
