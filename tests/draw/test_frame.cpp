// Whole frames rendered into a real OpenGL context and read back: the cleared
// surface, the stimulus under the four text lines, the state left behind.
#include <gtest/gtest.h>
#include <string.h>

#include <vector>

#include "core_state.h"
#include "fake_platform.h"
#include "frame_cycle.h"
#include "gl_window.h"
#include "measuring_modes.h"
#include "overlay.h"
#include "shared.h"
#include "stimulus.h"

namespace {

std::vector<unsigned char> Capture() {
    std::vector<unsigned char> pixels(640 * 480 * 3);
    ReadBackBuffer(pixels.data());
    return pixels;
}

// The picture a frame must show, composed from the drawing calls directly.
std::vector<unsigned char> Expected(bool green, const char* fps, const char* message,
                                    const char* average) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SetProjection(640, 480);
    DrawStimulus(green ? 0.0f : 1.0f, green ? 1.0f : 0.0f, 0.0f, 1.0f);
    BeginOverlay(640, 480);
    glColor3f(1, 1, 1);
    DrawString(10, 20, 4, "mode0");
    DrawString(10, 40, 4, fps);
    DrawString(220, 120, 4, message);
    if (average) DrawString(220, 140, 4, average);
    EndOverlay();
    return Capture();
}

int DifferingPixels(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    int n = 0;
    for (size_t i = 0; i < a.size(); i += 3) n += memcmp(&a[i], &b[i], 3) != 0;
    return n;
}

class FrameTest : public GlWindowTest {
  protected:
    void SetUp() override {
        GlWindowTest::SetUp();
        ResetCoreState();
        g_fake.clockMs = 500;  // the meter publishes nothing above 0.000 yet
        glEnable(GL_TEXTURE_2D);
        SetProjection(640, 480);
    }
};

}  // namespace

TEST_F(FrameTest, FramesShowTheClearedStimulusUnderTheTextLines) {
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0, 0, 0, 1);

    RenderFrame();
    std::vector<unsigned char> frame = Capture();
    EXPECT_EQ(PixelAt(320, 240), kRed);
    EXPECT_EQ(PixelAt(600, 400), kBlack) << "the frame starts from a cleared surface";
    EXPECT_EQ(g_fake.swaps, 1);
    // The overlay gave back the stimulus colour and left the model-view mode.
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(colour[0], 1.0f);
    EXPECT_EQ(colour[1], 0.0f);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);

    EXPECT_EQ(DifferingPixels(frame, Expected(false, "fps:0.000", "              WAIT", nullptr)),
              0);

    // The frame that takes the response adds the average line; the rate of
    // 2 frames in 2.541 s was published by the frame before.
    g_fake.clockMs = 500 + 2041;
    RenderFrame();
    g_fake.clockMs = 500 + 2041 + 321;
    g_keyLatch = 1;
    RenderFrame();
    ASSERT_EQ(g_state, 3);
    frame = Capture();
    EXPECT_EQ(DifferingPixels(frame, Expected(true, "fps:0.787", "Response time = 0.321",
                                              "Average time   = 0.321")),
              0);
}
