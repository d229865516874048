// A real OpenGL window on the test display, with a client of a given size,
// for drawing and reading the pixels back before any swap.
#pragma once

#include <gtest/gtest.h>

#include "sys.h"

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};
inline std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "rgb(" << c.r << "," << c.g << "," << c.b << ")";
}

const Rgb kBlack = {0, 0, 0};
const Rgb kWhite = {255, 255, 255};
const Rgb kRed = {255, 0, 0};
const Rgb kGreen = {0, 255, 0};

// Opens a window of width x height with a current compatibility context,
// viewport covering it, black clear colour and a cleared back buffer.
// Fails the test (and returns false) when no window or context can be had.
bool OpenGlWindow(int width, int height);

// Reopens the window at a new size, with the same state as OpenGlWindow.
void ResizeGlWindow(int width, int height);

// Destroys the window and the context; the video subsystem stays up for the
// next window of the process.
void CloseGlWindow();

// The back buffer's pixel at column x, row y counted from the top.
Rgb PixelAt(int x, int yFromTop);

// Reads the whole back buffer, top row first, 3 bytes per pixel.
void ReadBackBuffer(unsigned char* rgb);

// Fixture: a 640 x 480 window around each test.
class GlWindowTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(OpenGlWindow(640, 480)); }
    void TearDown() override { CloseGlWindow(); }
};
