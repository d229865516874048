// One frame's order and texts, and the frame-rate meter, with a controlled
// clock and recording stand-ins for the drawing.
#include <gtest/gtest.h>

#include "core_fixture.h"
#include "frame_cycle.h"
#include "measuring_modes.h"
#include "shared.h"

namespace {

// Renders one frame at a chosen clock reading with the drawing log emptied first, so the checks
// that follow see that frame alone. The tests read the log for the order, places and texts of the
// drawing, and the globals g_fps, g_fpsFrames and g_fpsRefTime for what the meter carries from
// frame to frame. The meter's own tests skip the frame and call UpdateFrameRate directly after
// setting the clock.
void FrameAt(DWORD ms) {
    g_fake.clockMs = ms;
    ClearDrawCalls();
    RenderFrame();
}

int LinesDrawn() { return CountDrawCalls(kDrawString); }

}  // namespace

using FrameCycleTest = CoreTest;

TEST_F(FrameCycleTest, FirstFrameClearsDrawsTheStimulusThenThreeWhiteLinesThenPresents) {
    g_hDC = (HDC)0x1234;
    FrameAt(500);
    // Clear, stimulus, begin overlay, colour, three strings and end overlay. The strings therefore
    // sit at indices 4 to 6.
    ASSERT_EQ(g_drawCallCount, 8);
    EXPECT_EQ(g_drawCalls[0].kind, kClear);
    EXPECT_EQ(g_drawCalls[0].mask, 0x4100u);  // GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT
    EXPECT_EQ(g_drawCalls[1].kind, kDrawStimulus);
    EXPECT_EQ(g_drawCalls[2].kind, kBeginOverlay);
    EXPECT_EQ(g_drawCalls[2].width, 640);
    EXPECT_EQ(g_drawCalls[2].height, 480);
    EXPECT_EQ(g_drawCalls[3].kind, kColor);
    EXPECT_EQ(g_drawCalls[3].r, 1.0f);
    EXPECT_EQ(g_drawCalls[3].g, 1.0f);
    EXPECT_EQ(g_drawCalls[3].b, 1.0f);
    const struct {
        float x, y;
        const char* text;
    } lines[3] = {{10, 20, "mode0"}, {10, 40, "fps:0.000"}, {220, 120, "              WAIT"}};
    for (int i = 0; i < 3; ++i) {
        const DrawCall& c = g_drawCalls[4 + i];
        EXPECT_EQ(c.kind, kDrawString);
        EXPECT_EQ(c.x, lines[i].x);
        EXPECT_EQ(c.y, lines[i].y);
        EXPECT_EQ(c.font, 4);
        EXPECT_STREQ(c.text, lines[i].text);
    }
    EXPECT_EQ(g_drawCalls[7].kind, kEndOverlay);
    EXPECT_EQ(g_fake.swaps, 1);
    EXPECT_EQ(g_fake.swapLastDC, (HDC)0x1234);
    // Put back by hand, so the made-up handle does not outlast this test.
    g_hDC = nullptr;
}

// The frame just presented counts in the meter with the time its swap took:
// a swap that waits for the retrace ends the interval later.
TEST_F(FrameCycleTest, MeterReadsTheClockAfterTheSwap) {
    g_fake.swapMs = 16;
    FrameAt(990);  // the step reads 990, the swap ends at 1006
    // Read before the swap, the clock would show 990 ms, less than the second needed to publish,
    // and the reference time would still be 0.
    EXPECT_EQ(g_fpsRefTime, 1006u) << "the meter read the clock before the swap";
    EXPECT_EQ(g_fpsFrames, 0);
    // One frame over 1006 ms, about 0.994. The factor is 0.001f widened to double, as a plain
    // 0.001 would give a slightly different quotient.
    EXPECT_FLOAT_EQ(g_fps, (float)(1.0 / (1006.0 * (double)0.001f)));
}

TEST_F(FrameCycleTest, OverlayFollowsTheStoredClientSize) {
    g_width = 1024;
    g_height = 0;
    FrameAt(0);
    const DrawCall* begin = LastDrawCall(kBeginOverlay);
    ASSERT_NE(begin, nullptr);
    EXPECT_EQ(begin->width, 1024);
    // A height of 0 is handed on as it is; the frame does not adjust it.
    EXPECT_EQ(begin->height, 0);
}

TEST_F(FrameCycleTest, AverageLineOnlyDuringTheHold) {
    FrameAt(0);
    EXPECT_EQ(LinesDrawn(), 3);
    FrameAt(2041);
    EXPECT_EQ(LinesDrawn(), 3);
    // Set after the green frame, because the change to green clears the latch. The response is
    // then 2341 - 2041 = 300 ms.
    g_keyLatch = 1;
    FrameAt(2341);  // the frame that measures the response
    ASSERT_EQ(LinesDrawn(), 4);
    const DrawCall* last = LastDrawCall(kDrawString);
    EXPECT_EQ(last->x, 220);
    EXPECT_EQ(last->y, 140);
    EXPECT_STREQ(last->text, "Average time   = 0.300");
    FrameAt(2341 + 2999);
    EXPECT_EQ(LinesDrawn(), 4);
    FrameAt(2341 + 3000);  // the hold ends: the word is 0 again
    EXPECT_EQ(LinesDrawn(), 3);
    EXPECT_STREQ(LastDrawCall(kDrawString)->text, "Response time = 0.300");
    // Never in mode 1, whatever the run does.
    ToggleTestMode();
    for (int i = 0; i < 5; ++i) {
        // A response is pending at every frame, so mode 1 goes from waiting into its run within
        // these five frames.
        g_keyLatch = 1;
        FrameAt(9000);
        EXPECT_EQ(LinesDrawn(), 3);
    }
}

TEST_F(FrameCycleTest, ModeLineFollowsTheModeTheStepRanIn) {
    FrameAt(0);
    EXPECT_STREQ(g_modeText, "mode0");
    ToggleTestMode();
    FrameAt(0);
    EXPECT_STREQ(g_modeText, "mode1");
    EXPECT_STREQ(FirstDrawCall(kDrawString)->text, "mode1");
    ToggleTestMode();
    FrameAt(0);
    EXPECT_STREQ(g_modeText, "mode0");
}

TEST_F(FrameCycleTest, RateShownIsTheOnePublishedByAnEarlierFrame) {
    // The first frame closes the interval that began at clock zero.
    FrameAt(4000);
    // The text is made before the meter runs at the end of the frame. This frame publishes 1 / 4.0
    // s = 0.25, and the next one is the first to show it.
    EXPECT_STREQ(g_fpsText, "fps:0.000");
    EXPECT_FLOAT_EQ(g_fps, 0.25f);
    FrameAt(4100);
    EXPECT_STREQ(g_fpsText, "fps:0.250");
}

// The elapsed time is an unsigned difference, so it survives the wrap: from 0xFFFFFE0C it is 500
// ms to zero and 512 ms more to 0x200, and 100 frames in 1.012 s give 98.814.
TEST(FrameRateMeter, PublishesFramesOverAnIntervalOfAtLeastOneSecond) {
    const struct {
        DWORD ref, frames, last;
        bool publishes;
        const char* text;
        const char* what;
    } cases[] = {
        {1000, 60, 1999, false, "", "999 ms: not yet"},
        {1000, 60, 2000, true, "fps:60.000", "exactly 1.0 s publishes"},
        {1000, 90, 2500, true, "fps:60.000", "1.5 s"},
        {0xFFFFFE0Cu, 100, 0x00000200u, true, "fps:98.814", "1.012 s across the clock's wrap"},
        {0xF0000000u, 61, 0xF00003E8u, true, "fps:61.000", "far into the clock's range"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetCoreState();
        g_fpsRefTime = c.ref;
        // One fewer than the case says, because UpdateFrameRate counts the frame it is called for.
        g_fpsFrames = (int)c.frames - 1;
        g_fake.clockMs = c.last;
        UpdateFrameRate();
        if (c.publishes) {
            char text[32];
            // Compared at the three decimals the overlay shows, which hides the small error of the
            // single-precision factor.
            snprintf(text, sizeof text, "fps:%.3f", (double)g_fps);
            EXPECT_STREQ(text, c.text);
            EXPECT_EQ(g_fpsFrames, 0);
            EXPECT_EQ(g_fpsRefTime, c.last);
        } else {
            EXPECT_EQ(g_fps, 0.0f);
            EXPECT_EQ(g_fpsFrames, (int)c.frames);
            EXPECT_EQ(g_fpsRefTime, c.ref);
        }
    }
}

TEST(FrameRateMeter, CountsEveryFrameBetweenPublications) {
    ResetCoreState();
    g_fake.clockMs = 50000;
    UpdateFrameRate();  // closes the interval from clock zero
    for (int i = 1; i <= 240; ++i) {
        g_fake.clockMs = 50000 + (DWORD)i * 5;  // 200 frames per second
        UpdateFrameRate();
    }
    EXPECT_FLOAT_EQ(g_fps, 200.0f);
    // Frame 200 falls at 50000 + 1000 ms and publishes 200 frames in one second; the remaining 40
    // of the 240 belong to the next interval.
    EXPECT_EQ(g_fpsFrames, 40);
    EXPECT_EQ(g_fpsRefTime, 51000u);
}
