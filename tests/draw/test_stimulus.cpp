// The stimulus squares drawn into a real OpenGL context and read back.
#include <gtest/gtest.h>

#include "gl_window.h"
#include "stimulus.h"

namespace {

// Length of the run of non-black pixels through (x, y) along a row or column,
// and where it starts.
struct PixelRun {
    int first, last;
};
PixelRun RowRun(int y, int xFrom, int xTo) {
    PixelRun run = {-1, -1};
    for (int x = xFrom; x <= xTo; ++x) {
        if (!(PixelAt(x, y) == kBlack)) {
            if (run.first < 0) run.first = x;
            run.last = x;
        }
    }
    return run;
}
PixelRun ColumnRun(int x, int yFrom, int yTo) {
    PixelRun run = {-1, -1};
    for (int y = yFrom; y <= yTo; ++y) {
        if (!(PixelAt(x, y) == kBlack)) {
            if (run.first < 0) run.first = y;
            run.last = y;
        }
    }
    return run;
}

// Pixel column of the centre of a row square at eye x in a client w x h.
int EyeToColumn(double eyeX, int w, int h) {
    double halfHeight = 12.0 * 0.41421356237;  // 12 tan 22.5
    double halfWidth = halfHeight * w / h;
    return (int)(w / 2.0 + eyeX / halfWidth * (w / 2.0));
}

GLint MatrixMode() {
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    return mode;
}

}  // namespace

using StimulusTest = GlWindowTest;

TEST_F(StimulusTest, SquareCoversItsPixelsIn640x480InTheGivenColour) {
    SetProjection(640, 480);
    EXPECT_EQ(MatrixMode(), GL_PROJECTION);
    DrawStimulus(1, 0, 0, 1);
    EXPECT_EQ(MatrixMode(), GL_MODELVIEW);

    PixelRun row = RowRun(240, 200, 440);
    EXPECT_EQ(row.first, 272);
    EXPECT_EQ(row.last, 367);
    PixelRun column = ColumnRun(320, 120, 360);
    EXPECT_EQ(column.first, 192);
    EXPECT_EQ(column.last, 287);

    for (int y : {196, 240, 283}) {
        for (int x : {276, 320, 363}) EXPECT_EQ(PixelAt(x, y), kRed) << x << "," << y;
    }
    for (auto p : {std::pair{266, 240}, {373, 240}, {320, 186}, {320, 293}, {10, 10}}) {
        EXPECT_EQ(PixelAt(p.first, p.second), kBlack) << p.first << "," << p.second;
    }
}

TEST_F(StimulusTest, ColourIsFlatWithTexturingEnabledAndNoImage) {
    // The renderer runs with GL_TEXTURE_2D on and the default texture empty.
    glEnable(GL_TEXTURE_2D);
    SetProjection(640, 480);
    DrawStimulus(0, 1, 0, 1);
    EXPECT_EQ(PixelAt(320, 240), kGreen);
    EXPECT_EQ(PixelAt(280, 200), kGreen);
    EXPECT_EQ(PixelAt(360, 280), kGreen);
}

TEST_F(StimulusTest, OtherShapesKeepTheSquareSquare) {
    for (auto size : {std::pair{800, 400}, {400, 600}, {1000, 300}}) {
        int w = size.first, h = size.second;
        ResizeGlWindow(w, h);
        SetProjection(w, h);
        DrawStimulus(1, 0, 0, 1);
        PixelRun row = RowRun(h / 2, 0, w - 1);
        PixelRun column = ColumnRun(w / 2, 0, h - 1);
        int side = row.last - row.first + 1;
        EXPECT_NEAR(side, column.last - column.first + 1, 1) << w << "x" << h;
        EXPECT_NEAR(side, 0.2012 * h, 1.0) << w << "x" << h;
        EXPECT_NEAR((row.first + row.last) / 2.0, (w - 1) / 2.0, 1.0);
    }
}

TEST_F(StimulusTest, RowDrawsUpToFiveWhiteSquaresLeftToRight) {
    // 1000 x 400 shows a sixth place (eye x 7.5) that must stay empty.
    ResizeGlWindow(1000, 400);
    const double centres[6] = {-5, -2.5, 0, 2.5, 5, 7.5};
    for (int count : {-1, 0, 1, 2, 3, 4, 5, 6, 9}) {
        glClear(GL_COLOR_BUFFER_BIT);
        glColor4f(1, 0, 0, 1);
        SetProjection(1000, 400);
        DrawStimulusRow(count);
        int drawn = count < 0 ? 0 : (count > 5 ? 5 : count);
        for (int i = 0; i < 6; ++i) {
            Rgb want = i < drawn ? kWhite : kBlack;
            EXPECT_EQ(PixelAt(EyeToColumn(centres[i], 1000, 400), 200), want)
                << "count " << count << " square " << i;
        }
        // The gaps between neighbours stay black.
        for (double gap : {-3.75, -1.25, 1.25, 3.75}) {
            EXPECT_EQ(PixelAt(EyeToColumn(gap, 1000, 400), 200), kBlack) << count;
        }
        // Even with nothing drawn, white and the model-view matrix are set.
        GLfloat colour[4];
        glGetFloatv(GL_CURRENT_COLOR, colour);
        EXPECT_EQ(colour[1], 1.0f);
        EXPECT_EQ(MatrixMode(), GL_MODELVIEW);
    }
}

TEST_F(StimulusTest, RowAt640x480SpansMostOfTheWidth) {
    SetProjection(640, 480);
    DrawStimulusRow(5);
    PixelRun row = RowRun(240, 0, 639);
    // From 4.7 to 95.3 percent of the width.
    EXPECT_NEAR(row.first, 30, 1);
    EXPECT_NEAR(row.last, 609, 1);
}

TEST_F(StimulusTest, ZeroHeightKeepsTheProjection) {
    SetProjection(640, 480);
    GLdouble before[16], after[16];
    glGetDoublev(GL_PROJECTION_MATRIX, before);
    SetProjection(0, 0);
    SetProjection(640, 0);
    glGetDoublev(GL_PROJECTION_MATRIX, after);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(before[i], after[i]) << i;
    DrawStimulus(1, 0, 0, 1);
    EXPECT_EQ(PixelAt(320, 240), kRed);
}
