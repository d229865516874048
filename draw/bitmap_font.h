// Bitmap fonts drawn with glBitmap. Each glyph is a constant byte string: its
// width in pixels (also the pen's advance), then `height` rows of
// ceil(width / 8) bytes, bottom row first, most significant bit leftmost.
#pragma once

typedef unsigned char GlyphByte;

struct BitmapFont {
    const char* name;                // X Logical Font Description; descriptive only
    int charCount;                   // 93 in every font; descriptive only
    int height;                      // rows in every glyph cell
    const GlyphByte* const* glyphs;  // entry k: code k + 1, for codes 1..255; entry 255 null
    float xorig;                     // glyph origin inside the cell, for glBitmap
    float yorig;                     // rows of the cell below the baseline
};

// The seven fonts, by index 0..6; null for any other index.
const BitmapFont* FontByIndex(int index);
