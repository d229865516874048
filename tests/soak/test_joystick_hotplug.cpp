// The real program on the real platform layer, in this process: WinMain runs
// its loop on the test display while a script, run from the program's own
// clock readings (so on its one thread, inside its frames), plugs SDL's
// virtual joystick in with a button held, pulls it out mid-run, plugs it in
// again and finally asks the window to close. The clock here replaces the
// platform's and runs ten times as fast, so trials take a fraction of a
// second; the joystick, window and messages are the platform's own.
#include <SDL.h>
#include <gtest/gtest.h>
#include <time.h>

#include "app_state.h"
#include "frame_cycle.h"
#include "instance.h"
#include "layer_teardown.h"
#include "measuring_modes.h"
#include "render_context.h"
#include "shared.h"
#include "sys.h"
#include "window_events.h"

namespace {

const int kSpeed = 10;               // program milliseconds per real millisecond
const DWORD kRealTimeoutMs = 20000;  // the script gives up and closes the window
const DWORD kUnpluggedMs = 9000;     // program time without a joystick: a whole trial

enum Stage { kStart, kPlugged, kUnplugged, kReplugged, kClosing };

struct Script {
    bool useJoystick;
    Stage stage;
    DWORD realStart, stageStart;
    SDL_Joystick* stick;  // the script's own handle on the virtual joystick
    int trialsPlugged;    // responses taken before the joystick was pulled out
    int trialsUnplugged;  // ... while it was out
    bool greenUnplugged;  // the test waited for a response while it was out
    bool timedOut;
};
Script g_script;

DWORD RealMs() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (DWORD)((unsigned long long)now.tv_sec * 1000ull + now.tv_nsec / 1000000);
}

void PlugIn() {
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 4, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    g_script.stick = SDL_JoystickOpen(index);
    ASSERT_NE(g_script.stick, nullptr) << SDL_GetError();
    SDL_JoystickSetVirtualButton(g_script.stick, 0, SDL_PRESSED);  // button 1 held
}

void PullOut() {
    SDL_JoystickClose(g_script.stick);
    g_script.stick = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_JoystickIsVirtual(i)) SDL_JoystickDetachVirtual(i);
    }
}

void RequestClose() {
    SDL_Event quit;
    SDL_zero(quit);
    quit.type = SDL_QUIT;  // as SIGTERM brings it: the window gets WM_CLOSE
    SDL_PushEvent(&quit);
    g_script.stage = kClosing;
}

void Enter(Stage stage, DWORD now) {
    g_script.stage = stage;
    g_script.stageStart = now;
}

// One step of the script, at every clock reading of the program.
void RunScript(DWORD programNow) {
    Script& s = g_script;
    if (s.stage == kClosing) return;
    if (RealMs() - s.realStart > kRealTimeoutMs) {
        s.timedOut = true;
        RequestClose();
        return;
    }
    switch (s.stage) {
        case kStart:
            if (s.useJoystick) PlugIn();
            Enter(kPlugged, programNow);
            break;
        case kPlugged:
            // Without a joystick nothing answers: one whole trial, then close.
            if (!s.useJoystick) {
                if (g_state == 2) s.greenUnplugged = true;
                if (programNow - s.stageStart >= kUnpluggedMs) RequestClose();
                break;
            }
            if (g_trialCount < 2) break;
            s.trialsPlugged = g_trialCount;
            PullOut();
            Enter(kUnplugged, programNow);
            break;
        case kUnplugged:
            if (g_state == 2) s.greenUnplugged = true;
            if (programNow - s.stageStart < kUnpluggedMs) break;
            s.trialsUnplugged = g_trialCount - s.trialsPlugged;
            PlugIn();
            Enter(kReplugged, programNow);
            break;
        case kReplugged:
            if (g_trialCount > s.trialsPlugged + s.trialsUnplugged) RequestClose();
            break;
        case kClosing:
            break;
    }
}

DWORD g_realBase = 0;

class JoystickHotplugTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetAppGlobals();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    }
    void TearDown() override {
        if (g_script.stick) PullOut();
        LinuxShutdownVideo();
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }

    int Run(bool useJoystick) {
        memset(&g_script, 0, sizeof g_script);
        g_script.useJoystick = useJoystick;
        g_script.realStart = RealMs();
        g_realBase = g_script.realStart;
        return WinMain(LinuxInstance(), nullptr, (LPSTR) "", SW_SHOWDEFAULT);
    }
};

TEST_F(JoystickHotplugTest, PulledOutMidRunItStopsCountingAndIsReadAgainOncePluggedIn) {
    EXPECT_EQ(Run(true), 0);
    EXPECT_FALSE(g_script.timedOut);
    // Held button: every green is answered at once.
    EXPECT_GE(g_script.trialsPlugged, 2);
    // Pulled out: the test waited for a response in vain, and went on running.
    EXPECT_TRUE(g_script.greenUnplugged);
    EXPECT_EQ(g_script.trialsUnplugged, 0);
    // Plugged in again: read at the next question.
    EXPECT_EQ(g_script.stage, kClosing);
    EXPECT_GT(g_trialCount, g_script.trialsPlugged);
}

TEST_F(JoystickHotplugTest, WithoutAJoystickTheWaitForAResponseGoesOn) {
    EXPECT_EQ(Run(false), 0);
    EXPECT_FALSE(g_script.timedOut);
    EXPECT_TRUE(g_script.greenUnplugged);
    EXPECT_EQ(g_trialCount, 0);
    EXPECT_EQ(g_state, 2);  // still waiting when the window was closed
}

}  // namespace

// The program's clock, ten times as fast as the real one, and the script's
// heartbeat.
DWORD timeGetTime(void) {
    DWORD now = g_realBase + (RealMs() - g_realBase) * kSpeed;
    RunScript(now);
    return now;
}

MMRESULT timeBeginPeriod(UINT) { return TIMERR_NOERROR; }
MMRESULT timeEndPeriod(UINT) { return TIMERR_NOERROR; }
