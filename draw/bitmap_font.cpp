/*
 * Looks up a font record in a fixed table whose order defines the indices: 4 is Helvetica 18.
 */
#include "bitmap_font.h"

#include "fonts/fonts.h"

static const BitmapFont* const g_fonts[7] = {
    &g_fontFixed8x13,   &g_fontFixed9x15,    &g_fontHelvetica10,  &g_fontHelvetica12,
    &g_fontHelvetica18, &g_fontTimesRoman10, &g_fontTimesRoman24,
};

const BitmapFont* FontByIndex(int index) {
    if (index < 0 || index >= 7) return nullptr;
    return g_fonts[index];
}
