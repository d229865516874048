// Random sequences of window messages, frames, clock readings (the wrap
// included) and joystick readings, through the window procedure and the
// frame, with what must always hold checked after every step.
#include <fuzzer/FuzzedDataProvider.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "app_state.h"
#include "fake_platform.h"
#include "frame_cycle.h"
#include "measuring_modes.h"
#include "recording_gl.h"
#include "recording_win32.h"
#include "render_context.h"
#include "require.h"
#include "shared.h"
#include "window_events.h"

namespace {

const HWND kWindow = (HWND)0x10;

// -1 means that no interval was recorded yet. The mode is 0 or 1, so CheckState fails until the
// program has really set one.
int g_lastSwapInterval = -1;

BOOL WINAPI RecordSwapInterval(int interval) {
    g_lastSwapInterval = interval;
    return TRUE;
}

// The fuzzer runs many inputs in one process, so everything an earlier input left behind is reset
// here. The recorder must be in place before InitRenderContext, because the first CheckState
// already expects a recorded interval that equals the mode.
void StartProgram() {
    ResetProgramState();
    ResetRecordingGl();
    g_win32.swapIntervalProc = (PROC)RecordSwapInterval;
    g_lastSwapInterval = -1;
    g_hWnd = kWindow;
    InitRenderContext();
}

// Looks no further than the buffer's own size; strlen would run past the end of an unterminated
// line.
bool Terminated(const char* text) { return memchr(text, '\0', kTextLineSize) != nullptr; }

// What holds between any two steps of the program.
void CheckState(int trialsBefore) {
    // g_state packs the mode above bit 16 and the phase below it: 0x10002 is mode 1, phase 2. Mode
    // 0 has the phases 0 to 3, mode 1 only 0 to 2.
    int mode = g_state >> 16;
    unsigned phase = (unsigned)g_state & 0xFFFFu;
    REQUIRE(mode == 0 || mode == 1);
    REQUIRE(phase <= (mode == 0 ? 3u : 2u));
    REQUIRE(g_lastSwapInterval == mode);

    REQUIRE(Terminated(g_messageText));
    REQUIRE(Terminated(g_averageText));
    REQUIRE(Terminated(g_modeText));
    REQUIRE(Terminated(g_fpsText));

    REQUIRE(g_trialCount >= trialsBefore);
    REQUIRE(isfinite(g_totalSeconds) && g_totalSeconds >= 0.0f);
    if (g_trialCount > 0) {
        double average = (double)g_totalSeconds / (double)g_trialCount;
        REQUIRE(isfinite(average) && average >= 0.0);
    }
    REQUIRE(isfinite(g_fps) && g_fps >= 0.0f);
    REQUIRE(g_keyLatch == 0 || g_keyLatch == 1);
    REQUIRE(g_mouseDown == 0 || g_mouseDown == 1);

    // Faults add up from the reset, so one bad call anywhere in a run is caught here. The depths
    // are read between frames, when nothing may be left pushed.
    REQUIRE(g_gl.faults == 0);
    for (int s = 0; s < kGlStacks; ++s) REQUIRE(g_gl.depth[s] == 0);
}

// The counters run on from the reset, so one frame is judged by the difference from the values
// saved before it.
void Frame() {
    int swaps = g_fake.swaps;
    int pushes[kGlStacks];
    memcpy(pushes, g_gl.pushes, sizeof pushes);
    RenderFrame();
    REQUIRE(g_fake.swaps == swaps + 1);
    // The overlay pushed each of its four stacks once and popped it again.
    for (int s = 0; s < kGlStacks; ++s) REQUIRE(g_gl.pushes[s] == pushes[s] + 1);
    // The projection stack's limit of 2 leaves room for one push. A nested one would be ignored
    // and counted as a fault.
    REQUIRE(g_gl.maxDepth[kProjectionStack] == 1);
}

LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) {
    return WndProc(kWindow, message, wParam, lParam);
}

// Virtual keys, biased towards the ones the program acts on.
WPARAM Key(FuzzedDataProvider& in) {
    static const WPARAM kKeys[] = {VK_TAB, VK_ESCAPE, VK_RETURN, VK_F4, VK_MENU, VK_F10, 'A'};
    // The upper bound 6 is the last index of kKeys and must follow the table when a key is added.
    if (in.ConsumeBool()) return kKeys[in.ConsumeIntegralInRange<size_t>(0, 6)];
    return in.ConsumeIntegral<uint8_t>();
}

// Performs one action picked by the input. The range of the selector must match the case labels,
// or a new case is never reached. When the input runs out in the middle of a step, the remaining
// values come out as the lowest of their ranges.
void Step(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange<int>(0, 13)) {
        case 0:
            Frame();
            break;
        case 1: {
            // Many frames for few input bytes, to reach states that take long to come about.
            // CheckState sees only the end of the batch, while Frame checks each one.
            int frames = in.ConsumeIntegralInRange<int>(1, 400);
            for (int i = 0; i < frames; ++i) Frame();
            break;
        }
        case 2:
            REQUIRE(Send(WM_KEYDOWN, Key(in), in.ConsumeIntegral<uint32_t>()) == 0);
            break;
        case 3:
            Send(WM_KEYUP, Key(in), in.ConsumeIntegral<uint32_t>());
            break;
        case 4:
            REQUIRE(Send(WM_SYSKEYDOWN, Key(in), in.ConsumeIntegral<uint32_t>()) == 0);
            break;
        case 5:
            REQUIRE(Send(in.ConsumeBool() ? WM_LBUTTONDOWN : WM_LBUTTONUP, 0,
                         in.ConsumeIntegral<uint32_t>()) == 0);
            break;
        case 6: {
            // Any 32-bit lParam: the size is its two 16-bit halves.
            LPARAM lParam = (LPARAM)in.ConsumeIntegral<uint32_t>();
            // For example, lParam 0x00C80140 must give width 320 and height 200. Zero and 65535
            // are possible sizes too.
            REQUIRE(Send(WM_SIZE, in.ConsumeIntegralInRange<int>(0, 4), lParam) == 0);
            REQUIRE(g_width == LOWORD(lParam) && g_height == HIWORD(lParam));
            break;
        }
        case 7: {
            // Anything else: the close requests and messages for default handling.
            UINT message = in.ConsumeBool() ? (in.ConsumeBool() ? WM_CLOSE : WM_DESTROY)
                                            : in.ConsumeIntegral<uint16_t>();
            Send(message, in.ConsumeIntegral<uint32_t>(), in.ConsumeIntegral<uint32_t>());
            break;
        }
        case 8:
            g_fake.clockMs += in.ConsumeIntegral<uint32_t>();  // any jump, past the wrap too
            break;
        case 9:
            // Puts the clock at most 20 seconds before the 32-bit wrap, which random jumps would
            // seldom hit so closely.
            g_fake.clockMs = 0xFFFFFFFFu - in.ConsumeIntegralInRange<uint32_t>(0, 20000);
            break;
        case 10:
            g_fake.clockStepMs = in.ConsumeIntegralInRange<uint32_t>(0, 5000);
            break;
        case 11: {
            DWORD x = in.ConsumeIntegral<uint16_t>();
            DWORD y = in.ConsumeIntegral<uint16_t>();
            SetFakeJoystick(x, y, in.ConsumeIntegral<uint32_t>());
            break;
        }
        case 12:
            g_fake.joyResult = in.ConsumeBool() ? JOYERR_UNPLUGGED : JOYERR_PARMS;
            break;
        case 13:
            // The middle of the 16-bit range on both axes, which two random readings would hardly
            // ever give.
            SetFakeJoystick(0x8000, 0x8000, 0);
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    StartProgram();
    g_fake.clockMs = in.ConsumeIntegral<uint32_t>();
    g_fake.clockStepMs = in.ConsumeIntegralInRange<uint32_t>(0, 40);
    // The state must already hold after start-up, before any message or frame.
    CheckState(0);
    // Ends because each step takes at least its selector from the input.
    while (in.remaining_bytes() > 0) {
        int trialsBefore = g_trialCount;
        Step(in);
        CheckState(trialsBefore);
    }
    return 0;
}
