// Kept apart from core_state.cpp so that a test with its own timeGetTime can
// link it without pulling in the fake platform.
#include "core_state.h"
#include "frame_cycle.h"
#include "measuring_modes.h"
#include "shared.h"

void ResetCoreGlobals() {
    g_state = 0;
    g_delayMs = 0;
    g_phaseStart = 0;
    g_totalSeconds = 0.0f;
    g_trialCount = 0;
    g_sequenceCount = 0;
    g_runFrames = 0;
    g_randomState = 1;
    g_messageText[0] = g_averageText[0] = g_modeText[0] = g_fpsText[0] = '\0';
    g_keyLatch = 0;
    g_mouseDown = 0;
    g_width = 640;
    g_height = 480;
    g_fps = 0.0f;
    g_fpsFrames = 0;
    g_fpsRefTime = 0;
    g_hWnd = nullptr;
    g_hDC = nullptr;
    g_hRC = nullptr;
}
