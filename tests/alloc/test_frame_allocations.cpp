// The frame path allocates nothing: thousands of frames of both modes, with
// window messages arriving between them as the main loop dispatches them,
// against the recording platform stand-ins (no rendering context: the
// OpenGL calls have no effect).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "alloc_counter.h"
#include "app_state.h"
#include "fake_platform.h"
#include "frame_cycle.h"
#include "measuring_modes.h"
#include "recording_win32.h"
#include "render_context.h"
#include "shared.h"
#include "window_events.h"

namespace {

const HWND kWindow = (HWND)0x10;

BOOL WINAPI QuietSwapInterval(int) { return TRUE; }

void StartProgram(DWORD clockStart) {
    ResetProgramState();
    g_win32.swapIntervalProc = (PROC)QuietSwapInterval;
    g_fake.clockMs = clockStart;
    g_fake.clockStepMs = 1;  // every reading 1 ms after the previous
    g_hWnd = kWindow;
    InitRenderContext();
}

void Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    WndProc(kWindow, message, wParam, lParam);
}

// What a user does between frames: keys, clicks, the joystick, resizes,
// minimising, Alt+Enter, keys that only reach default processing and, when
// allowed, Tab. Each kind comes at its own period so that they fall into
// every phase of both modes.
void UserInputBefore(int frame, bool tabs) {
    if (frame % 7 == 0) {
        Send(WM_KEYDOWN, 'A');
        Send(WM_CHAR, 'a');
        Send(WM_KEYUP, 'A');
    }
    if (frame % 11 == 0) Send(WM_LBUTTONDOWN, 1, MAKELPARAM(300, 200));
    if (frame % 11 == 4) Send(WM_LBUTTONUP, 0, MAKELPARAM(300, 200));
    if (frame % 13 == 0) Send(WM_MOUSEMOVE, 0, MAKELPARAM(frame % 600, frame % 400));
    if (frame % 17 == 0) SetFakeJoystick(0x8000, (frame % 34 == 0) ? 0 : 0x8000, 0);
    if (frame % 19 == 0) g_fake.joyResult = (frame % 38 == 0) ? JOYERR_UNPLUGGED : JOYERR_NOERROR;
    if (frame % 97 == 0) Send(WM_SIZE, 0, MAKELPARAM(320 + frame % 500, 200 + frame % 300));
    if (frame % 211 == 0) Send(WM_SIZE, 1, MAKELPARAM(0, 0));  // minimised
    if (frame % 389 == 0) Send(WM_SYSKEYDOWN, VK_RETURN);      // Alt+Enter
    if (frame % 53 == 0) {
        Send(WM_SYSKEYDOWN, VK_MENU);
        Send(WM_SYSKEYUP, VK_MENU);
        Send(WM_SYSKEYDOWN, VK_F10);
    }
    if (tabs && frame % 1999 == 0) Send(WM_KEYDOWN, VK_TAB);
}

struct Scenario {
    const char* name;
    int mode;      // the mode the counted frames start in
    bool tabs;     // Tab switches the mode back and forth meanwhile
    DWORD clock0;  // the clock when the program starts
};

const Scenario kScenarios[] = {
    {"ReactionTest", 0, false, 5000000u},
    {"FrameCount", 1, false, 5000000u},
    {"BothModesAcrossTheClockWrap", 0, true, 0xFFFFFFFFu - 40000u},
};

void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }

class FrameAllocationTest : public ::testing::TestWithParam<Scenario> {};

TEST_P(FrameAllocationTest, SteadyStateFramesAllocateNothing) {
    const Scenario& s = GetParam();
    const int kWarmupFrames = 3000;
    const int kCountedFrames = 30000;

    StartProgram(s.clock0);
    if (s.mode == 1) Send(WM_KEYDOWN, VK_TAB);
    // Warm-up: one of every kind of message and every phase has been seen,
    // so whatever a library sets up lazily on first use is set up.
    for (int frame = 0; frame < kWarmupFrames; ++frame) {
        UserInputBefore(frame, s.tabs);
        RenderFrame();
    }
    int trialsBefore = g_trialCount;
    int sequenceBefore = g_sequenceCount;

    StartCountingAllocations();
    for (int frame = kWarmupFrames; frame < kWarmupFrames + kCountedFrames; ++frame) {
        UserInputBefore(frame, s.tabs);
        RenderFrame();
    }
    long allocations = StopCountingAllocations();

    EXPECT_EQ(allocations, 0) << s.name;
    // The counted frames did the test's work: responses measured in mode 0,
    // runs counted in mode 1.
    if (s.mode == 0) {
        EXPECT_GT(g_trialCount, trialsBefore + (s.tabs ? 0 : 3));
    } else {
        EXPECT_NE(g_sequenceCount, sequenceBefore);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, FrameAllocationTest, ::testing::ValuesIn(kScenarios),
                         [](const ::testing::TestParamInfo<Scenario>& info) {
                             return std::string(info.param.name);
                         });

// The counter itself: it must see what the frame path would do if it
// allocated, through malloc and through operator new alike.
TEST(AllocationCounterTest, SeesMallocAndNew) {
    StartCountingAllocations();
    void* volatile p = malloc(24);
    free(p);
    std::string* s = new std::string(40, 'x');  // the object and its buffer
    delete s;
    long allocations = StopCountingAllocations();
    EXPECT_EQ(allocations, 3);

    StartCountingAllocations();
    long none = StopCountingAllocations();
    EXPECT_EQ(none, 0);
}

}  // namespace
