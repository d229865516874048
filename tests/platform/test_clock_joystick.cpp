// The Linux layer's millisecond clock and joystick 1, the latter through
// SDL's virtual joystick attached in this process. The layer opens a device
// when the event pump (PeekMessageA) takes its arrival, never inside
// joyGetPosEx.
#include <SDL.h>
#include <gtest/gtest.h>
#include <time.h>

#include "joystick.h"
#include "sys.h"

namespace {

JOYINFOEX Ask() {
    JOYINFOEX info = {};
    info.dwSize = sizeof info;
    info.dwFlags = JOY_RETURNX | JOY_RETURNY | JOY_RETURNBUTTONS;
    return info;
}

// The program's loop between frames: the queue and the event pump.
void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

// A virtual joystick with two axes and 32 buttons, opened so that the test
// can move it; joyGetPosEx sees it as joystick 1 once the pump has taken its
// arrival.
class VirtualJoystickTest : public ::testing::Test {
  protected:
    void SetUp() override {
        LinuxStartJoysticks();
        ASSERT_TRUE(SDL_WasInit(SDL_INIT_JOYSTICK)) << SDL_GetError();
        Attach();
    }
    void Attach() {
        int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 32, 0);
        ASSERT_GE(index, 0) << SDL_GetError();
        device_ = SDL_JoystickOpen(index);
        ASSERT_NE(device_, nullptr) << SDL_GetError();
        index_ = index;
    }
    void TearDown() override {
        if (device_) SDL_JoystickClose(device_);
        if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
        LinuxStopJoysticks();
    }
    void Set(Sint16 x, Sint16 y, DWORD buttons) {
        SDL_JoystickSetVirtualAxis(device_, 0, x);
        SDL_JoystickSetVirtualAxis(device_, 1, y);
        for (int b = 0; b < 32; ++b) SDL_JoystickSetVirtualButton(device_, b, (buttons >> b) & 1);
    }
    SDL_Joystick* device_ = nullptr;
    int index_ = -1;
};

}  // namespace

// The system's monotonic clock in ms, cut to 32 bits as timeGetTime's.
DWORD MonotonicMs() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (DWORD)((unsigned long long)now.tv_sec * 1000ull + now.tv_nsec / 1000000);
}

// Each reading is checked against the system clock read just before and just
// after it, so that a test process that loses the processor in between
// allows for exactly the time it lost.
TEST(Clock, CountsMillisecondsSinceSystemStartInThirtyTwoBits) {
    DWORD before = MonotonicMs();
    DWORD reading = timeGetTime();
    DWORD after = MonotonicMs();
    EXPECT_LE((DWORD)(reading - before), (DWORD)(after - before)) << before << " " << after;
    // It advances in milliseconds: the first change comes no later than the
    // system clock says, less what went by before the last unchanged reading.
    DWORD unchangedAt = MonotonicMs();
    DWORD start = timeGetTime(), later = start;
    while (later == start) {
        DWORD at = MonotonicMs();
        later = timeGetTime();
        if (later == start) unchangedAt = at;
    }
    DWORD changedBy = MonotonicMs();
    EXPECT_GE((DWORD)(later - start), 1u);
    EXPECT_LE((DWORD)(later - start), (DWORD)(changedBy - unchangedAt) + 1u);
}

TEST(Joystick, NoneAttachedIsUnplugged) {
    JOYINFOEX info = Ask();
    EXPECT_EQ(joyGetPosEx(JOYSTICKID1, &info), (MMRESULT)JOYERR_UNPLUGGED) << "not started";
    LinuxStartJoysticks();
    Pump();
    EXPECT_EQ(joyGetPosEx(JOYSTICKID1, &info), (MMRESULT)JOYERR_UNPLUGGED) << "none there";
    LinuxStopJoysticks();
}

TEST(Joystick, BadParametersAreRefused) {
    JOYINFOEX info = Ask();
    EXPECT_EQ(joyGetPosEx(JOYSTICKID1 + 16, &info), (MMRESULT)JOYERR_PARMS);
    info.dwSize = 12;
    EXPECT_EQ(joyGetPosEx(JOYSTICKID1, &info), (MMRESULT)JOYERR_PARMS);
}

TEST_F(VirtualJoystickTest, OpenedByThePumpNotByTheReading) {
    JOYINFOEX info = Ask();
    EXPECT_EQ(joyGetPosEx(JOYSTICKID1, &info), (MMRESULT)JOYERR_UNPLUGGED)
        << "its arrival has not been taken yet";
    Pump();
    info = Ask();
    EXPECT_EQ(joyGetPosEx(JOYSTICKID1, &info), (MMRESULT)JOYERR_NOERROR);
}

TEST_F(VirtualJoystickTest, AxesAndButtonsMapOntoThePlatformScale) {
    Pump();
    const struct {
        Sint16 x, y;
        DWORD buttons;
        DWORD wantX, wantY;
    } cases[] = {
        {0, 0, 0, 0x8000, 0x8000},
        {-32768, 32767, 0, 0, 65535},
        {32767, -32768, 0x1, 65535, 0},
        {-4096, 4096, 0x80000000u, 0x7000, 0x9000},
        {100, -100, 0x0F0F0F0Fu, 0x8064, 0x7F9C},
    };
    for (const auto& c : cases) {
        Set(c.x, c.y, c.buttons);
        JOYINFOEX info = Ask();
        ASSERT_EQ(joyGetPosEx(JOYSTICKID1, &info), (MMRESULT)JOYERR_NOERROR);
        EXPECT_EQ(info.dwXpos, c.wantX) << c.x;
        EXPECT_EQ(info.dwYpos, c.wantY) << c.y;
        EXPECT_EQ(info.dwButtons, c.buttons);
    }
}

TEST_F(VirtualJoystickTest, PulledOutThenPluggedInIsDroppedThenPickedUp) {
    Pump();
    Set(0, 0, 0x4);
    JOYINFOEX info = Ask();
    ASSERT_EQ(joyGetPosEx(JOYSTICKID1, &info), (MMRESULT)JOYERR_NOERROR);
    SDL_JoystickClose(device_);
    device_ = nullptr;
    ASSERT_EQ(SDL_JoystickDetachVirtual(index_), 0);
    index_ = -1;
    info = Ask();
    EXPECT_EQ(joyGetPosEx(JOYSTICKID1, &info), (MMRESULT)JOYERR_UNPLUGGED);

    Pump();
    Attach();
    Pump();
    Set(-32768, 0, 0x2);
    info = Ask();
    ASSERT_EQ(joyGetPosEx(JOYSTICKID1, &info), (MMRESULT)JOYERR_NOERROR);
    EXPECT_EQ(info.dwXpos, 0u);
    EXPECT_EQ(info.dwButtons, 0x2u);
}
