// The seven bitmap fonts, one constant record each, in the files beside this
// one that tools/fontgen writes.
#pragma once

#include "bitmap_font.h"

extern const BitmapFont g_fontFixed8x13;
extern const BitmapFont g_fontFixed9x15;
extern const BitmapFont g_fontHelvetica10;
extern const BitmapFont g_fontHelvetica12;
extern const BitmapFont g_fontHelvetica18;
extern const BitmapFont g_fontTimesRoman10;
extern const BitmapFont g_fontTimesRoman24;
