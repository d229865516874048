// The three response sources and the joystick mask.
#include <gtest/gtest.h>

#include "core_fixture.h"
#include "response_input.h"
#include "shared.h"

using ResponseInputTest = CoreTest;

// Sets the mouse flag, the key latch and a fake joystick, then checks what ReadJoystick and
// ResponsePresent make of them. The flags are shared state that lasts until ClearResponseFlags,
// while the joystick is polled anew each time it is needed.
TEST_F(ResponseInputTest, JoystickMaskFromPositionAndButtons) {
    // Up is bit 0, right bit 1, down bit 2 and left bit 3; the buttons are shifted up by 4. Left
    // with buttons 1 and 2 is 0x8 + 0x30 = 0x38. Button 28 lands on bit 31, and higher ones are
    // shifted out.
    const struct {
        DWORD x, y, buttons, mask;
        const char* what;
    } cases[] = {
        {0x8000, 0x8000, 0, 0x0, "centred, idle"},
        {0x7000, 0x9000, 0, 0x0, "both dead-zone edges"},
        {0x9000, 0x7000, 0, 0x0, "both dead-zone edges, swapped"},
        {0x6FFF, 0x8000, 0, 0x8, "just left of the dead zone"},
        {0x9001, 0x8000, 0, 0x2, "just right"},
        {0x8000, 0x6FFF, 0, 0x1, "just up"},
        {0x8000, 0x9001, 0, 0x4, "just down"},
        {0, 0, 0, 0x9, "top left corner"},
        {65535, 65535, 0, 0x6, "bottom right corner"},
        {0x8000, 0x8000, 0x1, 0x10, "button 1"},
        {0x8000, 0x8000, 1u << 27, 0x80000000u, "button 28"},
        {0x8000, 0x8000, 0xF0000000u, 0x0, "buttons 29 to 32"},
        {0, 0x8000, 0x3, 0x38, "left with buttons 1 and 2"},
    };
    for (const auto& c : cases) {
        SetFakeJoystick(c.x, c.y, c.buttons);
        EXPECT_EQ(ReadJoystick(JOYSTICKID1), c.mask) << c.what;
    }
}

TEST_F(ResponseInputTest, JoystickAsksForPositionAndButtonsOfJoystickOne) {
    ReadJoystick(JOYSTICKID1);
    EXPECT_EQ(g_fake.joyLastId, 0u);
    EXPECT_EQ(g_fake.joyLastAsk.dwSize, 52u);
    // JOY_RETURNX (0x1), JOY_RETURNY (0x2) and JOY_RETURNBUTTONS (0x80).
    EXPECT_EQ(g_fake.joyLastAsk.dwFlags, 0x83u);
}

TEST_F(ResponseInputTest, UnreadableJoystickIsNoResponse) {
    for (MMRESULT failure : {(MMRESULT)JOYERR_UNPLUGGED, (MMRESULT)JOYERR_PARMS, (MMRESULT)6}) {
        // A corner position with all buttons down would give a nonzero mask if the failure code
        // were ignored.
        SetFakeJoystick(0, 0, 0xFFFFFFFFu);
        g_fake.joyResult = failure;
        EXPECT_EQ(ReadJoystick(JOYSTICKID1), 0u) << failure;
        EXPECT_FALSE(ResponsePresent());
    }
}

TEST_F(ResponseInputTest, SourcesAreAskedInOrderAndTheFirstThatHoldsAnswers) {
    const struct {
        int mouse, key, button;
        bool present;
        int joystickReads;
    } cases[] = {
        {0, 0, 0, false, 1}, {1, 0, 0, true, 0}, {0, 1, 0, true, 0},
        {1, 1, 1, true, 0},  {0, 0, 1, true, 1},
    };
    for (const auto& c : cases) {
        ResetCoreState();
        g_mouseDown = c.mouse;
        g_keyLatch = c.key;
        SetFakeJoystick(0x8000, 0x8000, (DWORD)c.button);
        EXPECT_EQ(ResponsePresent(), c.present);
        // The joystick comes last and is read only when both flags are 0, so a set flag saves the
        // read.
        EXPECT_EQ(g_fake.joyReads, c.joystickReads);
        // Asking changes neither flag.
        EXPECT_EQ(g_mouseDown, c.mouse);
        EXPECT_EQ(g_keyLatch, c.key);
    }
}

TEST_F(ResponseInputTest, ClearForgetsBothFlagsButNotAHeldJoystick) {
    g_keyLatch = 1;
    g_mouseDown = 1;
    ClearResponseFlags();
    EXPECT_EQ(g_keyLatch, 0);
    EXPECT_EQ(g_mouseDown, 0);
    EXPECT_FALSE(ResponsePresent());
    SetFakeJoystick(0x8000, 0x8000, 0x1);
    ClearResponseFlags();
    // The button is still held, so the next poll finds it again; clearing can only forget what was
    // latched.
    EXPECT_TRUE(ResponsePresent());
}
