// The seven font tables against their definition.
#include <gtest/gtest.h>

#include <limits.h>
#include <string.h>

#include <string>

#include "bitmap_font.h"

namespace {

// Checks the seven bitmap font tables that FontByIndex returns against values written out by hand.
// Each FontCase holds the expected facts of one font, and the FontTableTest cases run once per
// FontCase, fetching the font by its index and reading glyphs through Glyph. A glyph is a width
// byte followed by its rows, each padded to whole bytes. The plain FontTable tests then pin font 4
// more closely, with its full width list and the bytes of two glyphs, and check that indices
// outside 0 to 6 give null.
struct FontCase {
    int index;
    const char* name;
    int height;
    float xorig;
    float yorig;
    int spaceWidth;     // code 32
    int digitWidth;     // codes 48..57
    int asteriskWidth;  // code 42
    bool fixed;         // every printable glyph as wide as the space
};

const FontCase kFontCases[] = {
    {0, "-misc-fixed-medium-r-normal--13-120-75-75-C-80-iso8859-1", 13, -1, 2, 8, 8, 8, true},
    {1, "-misc-fixed-medium-r-normal--15-140-75-75-C-90-iso8859-1", 15, -1, 3, 9, 9, 9, true},
    {2, "-adobe-helvetica-medium-r-normal--10-100-75-75-p-56-iso8859-1", 13, -1, 2, 3, 6, 4, false},
    {3, "-adobe-helvetica-medium-r-normal--12-120-75-75-p-67-iso8859-1", 15, -1, 3, 4, 7, 5, false},
    {4, "-adobe-helvetica-medium-r-normal--18-180-75-75-p-98-iso8859-1", 22, -1, 4, 5, 10, 7,
     false},
    {5, "-adobe-times-medium-r-normal--10-100-75-75-p-54-iso8859-1", 13, 0, 3, 2, 5, 5, false},
    {6, "-adobe-times-medium-r-normal--24-240-75-75-p-124-iso8859-1", 28, -1, 6, 6, 12, 12, false},
};

// Font 4's advances, codes 32 to 126: they lay out every line the program shows.
const int kHelvetica18Widths[95] = {
    5,  6,  6,  10, 10, 16, 13, 4,  6,  6,  7,  10, 5,  11, 5,  5,   // 32..47
    10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 5,  5,  10, 11, 10, 10,  // 48..63
    18, 12, 13, 14, 13, 11, 11, 14, 13, 6,  10, 13, 10, 16, 13, 15,  // 64..79
    12, 15, 12, 13, 12, 13, 14, 18, 13, 14, 12, 5,  5,  5,  9,  10,  // 80..95
    3,  9,  11, 10, 11, 10, 6,  11, 10, 4,  4,  9,  4,  14, 10, 11,  // 96..111
    11, 11, 6,  9,  6,  10, 10, 14, 10, 10, 9,  7,  4,  7,  9,       // 112..126
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FontCase; failures then name the font instead of dumping the struct's bytes.
void PrintTo(const FontCase& c, std::ostream* os) { *os << "font " << c.index; }

// Entry 0 belongs to code 1, so code must be at least 1; 'A' (65) is entry 64.
const GlyphByte* Glyph(const BitmapFont* font, int code) { return font->glyphs[code - 1]; }

// Rounds the width in pixels up to whole bytes: 8 gives 1, 9 gives 2.
int RowBytes(const GlyphByte* glyph) { return (glyph[0] + 7) / 8; }

}  // namespace

class FontTableTest : public ::testing::TestWithParam<FontCase> {};

TEST_P(FontTableTest, RecordHoldsNameCellAndOrigin) {
    const FontCase& c = GetParam();
    const BitmapFont* font = FontByIndex(c.index);
    ASSERT_NE(font, nullptr);
    EXPECT_STREQ(font->name, c.name);
    EXPECT_EQ(font->charCount, 93);
    EXPECT_EQ(font->height, c.height);
    // Exact comparison is enough for these floats, since the expected origins are small whole
    // numbers.
    EXPECT_EQ(font->xorig, c.xorig);
    EXPECT_EQ(font->yorig, c.yorig);
}

TEST_P(FontTableTest, PrintableCodesHaveGlyphsOfTheirOwnAndTheRestTheAsterisk) {
    const BitmapFont* font = FontByIndex(GetParam().index);
    ASSERT_NE(font, nullptr);
    // The shared fallback is recognised by address, so the comparisons below are of pointers, not
    // of glyph bits.
    const GlyphByte* asterisk = Glyph(font, 42);
    ASSERT_NE(asterisk, nullptr);
    for (int code = 1; code <= 255; ++code) {
        if (code >= 32 && code <= 126) {
            EXPECT_NE(Glyph(font, code), nullptr) << "code " << code;
            if (code != 42) {
                EXPECT_NE(Glyph(font, code), asterisk) << "code " << code;
            }
            // Compares each code with all lower printable ones, so no two printable codes may
            // share a glyph, even if they look alike.
            for (int other = 32; other < code; ++other) {
                EXPECT_NE(Glyph(font, code), Glyph(font, other)) << code << " and " << other;
            }
        } else {
            EXPECT_EQ(Glyph(font, code), asterisk) << "code " << code;
        }
    }
    // The entry after code 255 is null, not another asterisk.
    EXPECT_EQ(font->glyphs[255], nullptr);
}

TEST_P(FontTableTest, TellingWidths) {
    const FontCase& c = GetParam();
    const BitmapFont* font = FontByIndex(c.index);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(Glyph(font, 32)[0], c.spaceWidth);
    EXPECT_EQ(Glyph(font, 42)[0], c.asteriskWidth);
    for (int code = '0'; code <= '9'; ++code) {
        EXPECT_EQ(Glyph(font, code)[0], c.digitWidth) << "code " << code;
    }
    if (c.fixed) {
        for (int code = 32; code <= 126; ++code) {
            EXPECT_EQ(Glyph(font, code)[0], c.spaceWidth) << "code " << code;
        }
    }
}

// The space is blank, every other printable glyph has ink, and no ink lies
// beyond the width in a row's last byte.
TEST_P(FontTableTest, InkStaysInsideTheWidth) {
    const BitmapFont* font = FontByIndex(GetParam().index);
    ASSERT_NE(font, nullptr);
    for (int code = 32; code <= 126; ++code) {
        const GlyphByte* glyph = Glyph(font, code);
        int width = glyph[0];
        int bytes = RowBytes(glyph);
        // Must stop the test here: a zero width gives zero bytes per row, and bits[bytes - 1]
        // below would read in front of the row.
        ASSERT_GT(width, 0) << "code " << code;
        int ink = 0;
        for (int row = 0; row < font->height; ++row) {
            const GlyphByte* bits = glyph + 1 + row * bytes;
            // Counts bytes that hold ink, not pixels; only zero or non-zero matters afterwards.
            for (int b = 0; b < bytes; ++b) ink += bits[b] != 0;
            int spare = bytes * 8 - width;
            // The leftmost pixel is the high bit, so the padding is the low bits. Width 12 takes 2
            // bytes with 4 spare, mask 0x0F; width 8 has none spare and the mask is 0.
            EXPECT_EQ(bits[bytes - 1] & ((1 << spare) - 1), 0) << "code " << code << " row " << row;
        }
        if (code == 32) {
            EXPECT_EQ(ink, 0);
        } else {
            EXPECT_GT(ink, 0) << "code " << code;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(SevenFonts, FontTableTest, ::testing::ValuesIn(kFontCases),
                         [](const ::testing::TestParamInfo<FontCase>& info) {
                             // Test names allow only letters, digits and underscores, so the index
                             // is used, not the hyphenated font name.
                             return "Font" + std::to_string(info.param.index);
                         });

TEST(FontTable, Helvetica18HasAllItsWidths) {
    const BitmapFont* font = FontByIndex(4);
    ASSERT_NE(font, nullptr);
    for (int code = 32; code <= 126; ++code) {
        EXPECT_EQ(Glyph(font, code)[0], kHelvetica18Widths[code - 32]) << "code " << code;
    }
}

TEST(FontTable, Helvetica18AsteriskBytes) {
    // Width 7 needs one byte per row, so 22 rows follow the width. Rows run from the bottom up:
    // the ink starts at row 12 with 0x88 and ends at row 17 with 0x20.
    const GlyphByte expected[1 + 22] = {7, 0,    0,    0,    0,    0,    0,    0, 0, 0, 0, 0,
                                        0, 0x88, 0x70, 0x70, 0xF8, 0x20, 0x20, 0, 0, 0, 0};
    const GlyphByte* glyph = Glyph(FontByIndex(4), 42);
    EXPECT_EQ(memcmp(glyph, expected, sizeof expected), 0);
}

TEST(FontTable, Helvetica18CapitalABytes) {
    const GlyphByte* glyph = Glyph(FontByIndex(4), 65);
    // The offsets below rely on this width: 12 pixels make 2 bytes per row, so row r starts at
    // rows[2 * r].
    ASSERT_EQ(glyph[0], 12);
    const GlyphByte* rows = glyph + 1;
    // Rows 0 to 3 are the four below the baseline, 18 to 21 the empty ones above the letter.
    for (int row : {0, 1, 2, 3, 18, 19, 20, 21}) {
        EXPECT_EQ(rows[2 * row], 0) << "row " << row;
        EXPECT_EQ(rows[2 * row + 1], 0) << "row " << row;
    }
    // Row 4 stands on the baseline and shows the two feet: 0xC0 0x30 sets columns 0, 1, 10 and 11.
    EXPECT_EQ(rows[2 * 4], 0xC0);
    EXPECT_EQ(rows[2 * 4 + 1], 0x30);
    // Row 17 is the tip, columns 5 and 6.
    EXPECT_EQ(rows[2 * 17], 0x06);
    EXPECT_EQ(rows[2 * 17 + 1], 0x00);
}

// The seven are checked by index above, name and all.
TEST(FontTable, FontByIndexIsNullOutsideZeroToSix) {
    // Takes the first index past the end, negatives and both int limits, so a check of one bound
    // alone would fail.
    for (int index : {7, 8, -1, -7, 100, INT_MAX, INT_MIN}) {
        EXPECT_EQ(FontByIndex(index), nullptr) << index;
    }
}
