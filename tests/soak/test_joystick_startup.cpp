// The first green frame after a slow joystick: the real program on the real
// platform layer, in this process, with SDL's joystick start-up or the
// opening of a joystick made slow (the calls are wrapped at link time). What
// is slow must come before the first frame or between frames, never between
// the start reading of a trial and the presentation of its first green
// frame, which the shown time counts. The clock here replaces the
// platform's and runs ten times as fast, so the first wait is short.
#include <SDL.h>
#include <gtest/gtest.h>
#include <time.h>

#include <string>

#include "app_state.h"
#include "instance.h"
#include "layer_teardown.h"
#include "measuring_modes.h"
#include "shared.h"
#include "sys.h"

namespace {

const int kSpeed = 10;               // program milliseconds per real millisecond
const Uint32 kSlowMs = 1000;         // what the slow call takes
const DWORD kRealTimeoutMs = 20000;  // the test closes the window by then at the latest

struct Watch {
    bool slowStart;        // SDL's joystick start-up is slow
    bool slowOpen;         // opening a joystick is slow
    bool greenShown;       // the first green frame has been presented
    int slowInside;        // slow calls between the start reading and that frame
    int slowCalls;         // slow calls at all
    DWORD greenLagRealMs;  // from the start reading to that frame's presentation
    DWORD realStart;
    bool closing;
};
Watch g_watch;
DWORD g_realBase = 0;

DWORD RealMs() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (DWORD)((unsigned long long)now.tv_sec * 1000ull + now.tv_nsec / 1000000);
}

// Mode 0, phase 2: the test waits for a response; the start reading is in
// g_phaseStart.
bool WaitingForResponse() { return g_state == 2; }

void NoteSlowCall() {
    ++g_watch.slowCalls;
    if (WaitingForResponse() && !g_watch.greenShown) ++g_watch.slowInside;
    SDL_Delay(kSlowMs);
}

void RequestClose() {
    if (g_watch.closing) return;
    g_watch.closing = true;
    SDL_Event quit;
    SDL_zero(quit);
    quit.type = SDL_QUIT;  // as SIGTERM brings it: the window gets WM_CLOSE
    SDL_PushEvent(&quit);
}

class JoystickStartupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetAppGlobals();
        memset(&g_watch, 0, sizeof g_watch);
    }
    void TearDown() override {
        LinuxShutdownVideo();
        if (plugged_ >= 0) SDL_JoystickDetachVirtual(plugged_);
        if (plugged_ >= 0) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }

    // A joystick plugged in before the program starts, no button held.
    void PlugInBeforehand() {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
        plugged_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 4, 0);
        ASSERT_GE(plugged_, 0) << SDL_GetError();
    }

    int Run() {
        g_watch.realStart = RealMs();
        g_realBase = g_watch.realStart;
        return WinMain(LinuxInstance(), nullptr, (LPSTR) "", SW_SHOWDEFAULT);
    }

    int plugged_ = -1;
};

// What is made slow, and where the program then meets it.
struct SlowCase {
    const char* name;
    bool pluggedIn;  // a joystick is there before the program starts
    bool slowStart;  // SDL's joystick start-up is slow
    bool slowOpen;   // opening the joystick is slow
    const char* what;
};

const SlowCase kSlowCases[] = {
    {"SlowStartComesBeforeTheFirstFrame", false, true, false, "the joystick start-up, once"},
    {"SlowOpeningComesBeforeTheFirstGreenFrame", true, false, true, "the joystick opened, once"},
};

class SlowJoystickTest : public JoystickStartupTest,
                         public ::testing::WithParamInterface<SlowCase> {};

TEST_P(SlowJoystickTest, NeverLandsBetweenTheStartReadingAndTheFirstGreenFrame) {
    const SlowCase& c = GetParam();
    if (c.pluggedIn) PlugInBeforehand();
    g_watch.slowStart = c.slowStart;
    g_watch.slowOpen = c.slowOpen;
    EXPECT_EQ(Run(), 0);
    ASSERT_TRUE(g_watch.greenShown) << "no green frame within the time";
    EXPECT_EQ(g_watch.slowCalls, 1) << c.what;
    EXPECT_EQ(g_watch.slowInside, 0);
    EXPECT_LT(g_watch.greenLagRealMs, kSlowMs);
}

INSTANTIATE_TEST_SUITE_P(Cases, SlowJoystickTest, ::testing::ValuesIn(kSlowCases),
                         [](const ::testing::TestParamInfo<SlowCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace

// The program's clock, from 0 and ten times as fast as the real one.
DWORD timeGetTime(void) { return (RealMs() - g_realBase) * kSpeed; }
MMRESULT timeBeginPeriod(UINT) { return TIMERR_NOERROR; }
MMRESULT timeEndPeriod(UINT) { return TIMERR_NOERROR; }

// The calls made slow, and the buffer swap that presents each frame.
extern "C" {
int __real_SDL_InitSubSystem(Uint32 flags);
int __wrap_SDL_InitSubSystem(Uint32 flags) {
    if (g_watch.slowStart && (flags & SDL_INIT_JOYSTICK) && !SDL_WasInit(SDL_INIT_JOYSTICK)) {
        NoteSlowCall();
    }
    return __real_SDL_InitSubSystem(flags);
}

SDL_Joystick* __real_SDL_JoystickOpen(int index);
SDL_Joystick* __wrap_SDL_JoystickOpen(int index) {
    if (g_watch.slowOpen) NoteSlowCall();
    return __real_SDL_JoystickOpen(index);
}

// SwapBuffers(HDC) as the linker names it.
BOOL __real__Z11SwapBuffersP5HDC__(HDC hdc);
BOOL __wrap__Z11SwapBuffersP5HDC__(HDC hdc) {
    BOOL presented = __real__Z11SwapBuffersP5HDC__(hdc);
    if (WaitingForResponse() && !g_watch.greenShown) {
        g_watch.greenShown = true;
        g_watch.greenLagRealMs = (timeGetTime() - g_phaseStart) / kSpeed;
        RequestClose();
    }
    if (RealMs() - g_watch.realStart > kRealTimeoutMs) RequestClose();
    return presented;
}
}
