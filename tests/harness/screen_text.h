// Text on the program's screen against what the program's own DrawString
// draws: the expected line is drawn with font 4 in white from the same start
// point into an OpenGL window of the harness (on the test display that CTest
// provides, not the session's), and the band of rows that the line's glyphs
// can ink is compared pixel by pixel. Ink is any light grey to white pixel.
//
// The window stays open until the process ends: closing it unloads the GL
// driver, and the sanitizer's leak report could then no longer tell the
// driver's own leaks from ours.
#pragma once

#include <string>

#include "screen.h"

// Pixels of the band of the line that starts at (x, y) in which the shot and
// DrawString(x, y, 4, text) differ, across the whole width of the shot.
int TextMismatch(const Shot& shot, int x, int y, const char* text);

// No pixel of the band differs.
bool TextIs(const Shot& shot, int x, int y, const char* text);

// The line's band holds no ink at all.
bool LineBlank(const Shot& shot, int x, int y);

// Reads the line back, glyph by glyph, by the glyph images that DrawString
// draws, and checks the whole reading by drawing it again. Trailing blanks are
// not seen. An unreadable line ends in '?'.
std::string ReadText(const Shot& shot, int x, int y);
