#include "frame_cycle.h"

#include <stdio.h>

#include "measuring_modes.h"
#include "overlay.h"
#include "shared.h"

float g_fps = 0.0f;
int g_fpsFrames = 0;
DWORD g_fpsRefTime = 0;

namespace {

const int kTextFont = 4;  // 18-pixel Helvetica

}  // namespace

void RenderFrame() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    StepTest();
    // After the step, so the lines match the mode and phase it ran in.
    snprintf(g_modeText, sizeof g_modeText, "mode%d", g_state >> 16);
    snprintf(g_fpsText, sizeof g_fpsText, "fps:%.3f", (double)g_fps);

    BeginOverlay(g_width, g_height);
    glColor3f(1.0f, 1.0f, 1.0f);
    DrawString(10.0f, 20.0f, kTextFont, g_modeText);
    DrawString(10.0f, 40.0f, kTextFont, g_fpsText);
    DrawString(220.0f, 120.0f, kTextFont, g_messageText);
    if (g_state == 3) DrawString(220.0f, 140.0f, kTextFont, g_averageText);
    EndOverlay();

    SwapBuffers(g_hDC);
    UpdateFrameRate();
}

void UpdateFrameRate() {
    DWORD reading = timeGetTime();
    g_fpsFrames += 1;
    // The reference is kept as the exact reading and the interval taken
    // modulo 2^32: the rate stays right at any uptime and across the wrap.
    double interval = (double)(DWORD)(reading - g_fpsRefTime) * (double)kSecondsPerMs;
    if (interval >= 1.0) {
        g_fps = (float)((double)g_fpsFrames / interval);
        g_fpsFrames = 0;
        g_fpsRefTime = reading;
    }
}
