// The window procedure's message table and the full-screen switch.
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "app_fixture.h"
#include "measuring_modes.h"
#include "render_context.h"
#include "response_input.h"
#include "shared.h"
#include "window_events.h"

namespace {

// Hands messages straight to WndProc, without a queue or a real window, and checks what they leave
// in the shared globals and which Win32 calls they log. Loops call SetUp by hand when each case
// needs fresh state, and ResetWin32 alone when only the log should be emptied and the program's
// state should carry on. One test also runs StepTest between button messages, to show that input
// arriving between two frames is picked up by the next one.
const HWND kWindow = (HWND)0x10;

// Returns the procedure's own result: 0 for the messages it handles, and whatever the recorded
// DefWindowProcA returned for those it passes on.
LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return WndProc(kWindow, message, wParam, lParam);
}

// Left-button events and clears of the response flags as a string: D a
// press (WM_LBUTTONDOWN), U a release (WM_LBUTTONUP), C ClearResponseFlags.
void Apply(const char* events) {
    for (const char* e = events; *e; ++e) {
        if (*e == 'C') {
            ClearResponseFlags();
        } else {
            UINT message = *e == 'D' ? WM_LBUTTONDOWN : WM_LBUTTONUP;
            // A press carries wParam 1 (MK_LBUTTON, the button is down) and a release 0. Any
            // letter other than C and D is sent as a release.
            EXPECT_EQ(Send(message, *e == 'D' ? 1 : 0, MAKELPARAM(5, 7)), 0) << *e;
        }
    }
}

}  // namespace

using WindowEventsTest = AppTest;

// Width and height are the low and high 16 bits of lParam. The last case tells unsigned from
// signed reading: as signed halves, 65535 and 40000 would come out as -1 and -25536.
TEST_F(WindowEventsTest, SizeStoresTheClientSizeUnsigned) {
    const struct {
        LPARAM lParam;
        int width, height;
    } cases[] = {
        {MAKELPARAM(624, 441), 624, 441},
        {MAKELPARAM(0, 0), 0, 0},
        {MAKELPARAM(640, 480), 640, 480},
        {MAKELPARAM(65535, 40000), 65535, 40000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Send(WM_SIZE, 2, c.lParam), 0);
        EXPECT_EQ(g_width, c.width);
        EXPECT_EQ(g_height, c.height);
    }
    EXPECT_EQ(CountWin32Calls("DefWindowProcA"), 0);
}

TEST_F(WindowEventsTest, CloseAndDestroyAskToQuitWithCodeZero) {
    for (UINT message : {(UINT)WM_CLOSE, (UINT)WM_DESTROY}) {
        ResetWin32();
        EXPECT_EQ(Send(message), 0);
        // Default processing of WM_CLOSE would destroy the window, so a count of one also shows
        // that the message is not passed on.
        ASSERT_EQ(g_win32CallCount, 1) << "only the quit request";
        EXPECT_STREQ(g_win32Calls[0].name, "PostQuitMessage");
        EXPECT_EQ(g_win32Calls[0].a[0], 0);
    }
}

TEST_F(WindowEventsTest, EveryPlainKeyLatchesAndOnlyTabAndEscapeDoMore) {
    const WPARAM plainKeys[] = {'A',       'Z',        '0',           '9',      VK_SPACE,
                                VK_RETURN, VK_F4,      VK_F10,        VK_SHIFT, VK_CONTROL,
                                VK_LEFT,   VK_NUMPAD0, VK_OEM_PERIOD, VK_BACK};
    for (WPARAM key : plainKeys) {
        // Without a fresh start, the latch set by the previous key would satisfy the check for
        // this one.
        SetUp();
        EXPECT_EQ(Send(WM_KEYDOWN, key, 0x001C0001), 0);
        EXPECT_EQ(g_keyLatch, 1) << key;
        EXPECT_EQ(g_win32CallCount, 0) << key;
        EXPECT_EQ(g_state, 0) << key;
    }

    SetUp();
    EXPECT_EQ(Send(WM_KEYDOWN, VK_ESCAPE), 0);
    EXPECT_EQ(g_keyLatch, 1);
    ASSERT_EQ(g_win32CallCount, 1);
    EXPECT_STREQ(g_win32Calls[0].name, "PostQuitMessage");
    EXPECT_EQ(g_win32Calls[0].a[0], 0);
}

// The mode sits in the upper 16 bits of g_state and the phase in the lower. From phase 2 of mode
// 0, four Tabs give 0x10000, 0, 0x10000 and 0, so each switch also drops the phase, and the swap
// interval equals the new mode.
TEST_F(WindowEventsTest, TabSwitchesModeAndSwapIntervalEveryTime) {
    // With a null pointer SetSwapInterval calls nothing, so the log would stay empty.
    g_pfnSwapInterval = RecordingSwapInterval;
    g_state = 2;
    const int modes[4] = {1, 0, 1, 0};
    for (int mode : modes) {
        g_keyLatch = 0;
        EXPECT_EQ(Send(WM_KEYDOWN, VK_TAB), 0);
        EXPECT_EQ(g_keyLatch, 1);
        EXPECT_EQ(g_state, mode << 16);
        ASSERT_STREQ(g_win32Calls[g_win32CallCount - 1].name, "wglSwapIntervalEXT");
        EXPECT_EQ(g_win32Calls[g_win32CallCount - 1].a[0], mode);
    }
    // The log is not emptied inside the loop, so 4 means exactly one call for each Tab.
    EXPECT_EQ(g_win32CallCount, 4);
}

TEST_F(WindowEventsTest, SystemKeysNeverLatchAndOnlyAltF4Quits) {
    // Tab and Escape are listed because they switch the mode and quit when they arrive as
    // WM_KEYDOWN; with Alt held they must do neither.
    const WPARAM ignored[] = {VK_MENU, VK_F10, 'A', 'X', VK_TAB, VK_SPACE, VK_ESCAPE, VK_F1};
    for (WPARAM key : ignored) {
        SetUp();
        EXPECT_EQ(Send(WM_SYSKEYDOWN, key, 0x20380001), 0) << key;
        EXPECT_EQ(g_keyLatch, 0) << key;
        EXPECT_EQ(g_win32CallCount, 0) << key << ": no default processing, no command";
    }
    SetUp();
    EXPECT_EQ(Send(WM_SYSKEYDOWN, VK_F4), 0);
    EXPECT_EQ(g_keyLatch, 0);
    ASSERT_EQ(g_win32CallCount, 1);
    EXPECT_STREQ(g_win32Calls[0].name, "PostQuitMessage");
    EXPECT_EQ(g_win32Calls[0].a[0], 0);
}

// The flag is a latch, not the button's present state: a release leaves it alone. For "DCUD" it
// goes 1, 0, 0, 1, while "DCU" ends at 0 although the button was down during the clear.
TEST_F(WindowEventsTest, LeftButtonPressSetsTheFlagAndOnlyTheClearResetsIt) {
    const struct {
        const char* events;
        int flag;
        const char* what;
    } cases[] = {
        {"D", 1, "a press; its release outside the client area never arrives"},
        {"DD", 1, "two presses"},
        {"DU", 1, "a press and its release before the next frame: a quick click or a tap"},
        {"DUDU", 1, "a double click"},
        {"U", 0, "a release alone"},
        {"DC", 0, "a button held through the clear"},
        {"DCU", 0, "a button held through the clear, then released"},
        {"DCUD", 1, "a button held through the clear, released and pressed again"},
        {"DUC", 0, "a click before the clear"},
        {"CDU", 1, "a click after the clear"},
    };
    for (const auto& c : cases) {
        SetUp();
        Apply(c.events);
        EXPECT_EQ(g_mouseDown, c.flag) << c.events << ": " << c.what;
        // With the key latch clear and the joystick idle, the mouse flag alone decides the answer.
        EXPECT_EQ(ResponsePresent(), c.flag == 1) << c.events << ": " << c.what;
        EXPECT_EQ(g_keyLatch, 0) << c.events;
        EXPECT_EQ(g_win32CallCount, 0) << c.events << ": no default processing";
    }
}

TEST_F(WindowEventsTest, ClickBetweenTwoFramesIsMeasuredByTheNextFrame) {
    // Button events while red (before the change to green at 3041) and
    // between the first two green frames; the second green frame is 180 ms
    // after the first.
    const struct {
        const char* whileRed;
        const char* whileGreen;
        bool measured;
    } cases[] = {
        {"", "DU", true},  {"", "D", true},  {"D", "U", false},  {"D", "UD", true},
        {"DU", "", false}, {"D", "", false}, {"", "DUDU", true}, {"", "U", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("red: ") + c.whileRed + ", green: " + c.whileGreen);
        // Also restarts the random sequence, so the wait is 2041 ms in each case and the change to
        // green falls at 1000 + 2041 = 3041.
        SetUp();
        g_fake.clockMs = 1000;
        StepTest();  // the wait: 2041 ms
        Apply(c.whileRed);
        g_fake.clockMs = 3041;
        // Turning green clears the response flags. With "D" while red and "U" while green, the
        // press is forgotten here and the release sets nothing, so the next step still shows PUSH.
        StepTest();
        ASSERT_EQ(g_state, 2);
        Apply(c.whileGreen);
        g_fake.clockMs = 3041 + 180;
        // A click sent after the change is still latched here although the button is up again, and
        // the time shown is 3221 - 3041 = 180 ms.
        StepTest();
        EXPECT_EQ(g_state, c.measured ? 3 : 2);
        EXPECT_STREQ(g_messageText, c.measured ? "Response time = 0.180" : "              PUSH");
    }
}

TEST_F(WindowEventsTest, OtherMessagesGoToDefaultProcessingUnchanged) {
    // The last three are WM_PAINT, WM_ERASEBKGND and WM_RBUTTONDOWN.
    const UINT others[] = {WM_KEYUP,     WM_SYSKEYUP, WM_SYSCHAR, WM_CHAR,
                           WM_MOUSEMOVE, 0x000F,      0x0014,     0x0204};
    for (UINT message : others) {
        ResetWin32();
        // 0x5A5A is the fake DefWindowProcA's result, a value unlikely to arise by accident, so it
        // shows that the return value is passed through.
        EXPECT_EQ(Send(message, 0x1234, 0x5678), 0x5A5A) << message;
        ASSERT_EQ(g_win32CallCount, 1);
        EXPECT_STREQ(g_win32Calls[0].name, "DefWindowProcA");
        EXPECT_EQ(g_win32Calls[0].a[0], (intptr_t)kWindow);
        EXPECT_EQ(g_win32Calls[0].a[1], (intptr_t)message);
        EXPECT_EQ(g_win32Calls[0].a[2], 0x1234);
        EXPECT_EQ(g_win32Calls[0].a[3], 0x5678);
    }
    // Nothing resets the flags inside the loop, so one message that set either of them would show
    // up here.
    EXPECT_EQ(g_keyLatch, 0);
    EXPECT_EQ(g_mouseDown, 0);
}

TEST_F(WindowEventsTest, AltEnterSwitchesToTheFullScreenModeAndBackWhateverTheDisplaySays) {
    // Both results must give the same calls and the same g_fullscreen: the code carries on with
    // the window even when the display refuses the mode.
    for (LONG result : {(LONG)DISP_CHANGE_SUCCESSFUL, (LONG)DISP_CHANGE_BADMODE}) {
        SCOPED_TRACE(result);
        SetUp();
        g_win32.displayChangeResult = result;
        // The second round shows that leaving restores enough state for the next Alt+Enter to
        // enter again with the same three calls.
        for (int round = 0; round < 2; ++round) {
            // In: the mode, then the popup style, then the position.
            ResetWin32();
            // Set again after the reset, so the round does not depend on whether ResetWin32 keeps
            // it.
            g_win32.displayChangeResult = result;
            EXPECT_EQ(Send(WM_SYSKEYDOWN, VK_RETURN, 0x201C0001), 0);
            EXPECT_EQ(g_fullscreen, 1);
            ASSERT_EQ(g_win32CallCount, 3);
            EXPECT_STREQ(g_win32Calls[0].name, "ChangeDisplaySettingsA");
            // The first argument is the address of the mode, so only null or not can be checked
            // here; the contents are compared through g_lastMode.
            EXPECT_NE(g_win32Calls[0].a[0], 0);
            EXPECT_EQ(g_win32Calls[0].a[1], CDS_FULLSCREEN);
            DEVMODEA want;
            memset(&want, 0, sizeof want);
            want.dmSize = 148;
            // DM_BITSPERPEL (0x40000), DM_PELSWIDTH (0x80000) and DM_PELSHEIGHT (0x100000). Only
            // members flagged here are taken into account by the display change.
            want.dmFields = 0x1C0000;
            want.dmBitsPerPel = 32;
            want.dmPelsWidth = 640;
            want.dmPelsHeight = 480;
            EXPECT_EQ(memcmp(&g_lastMode, &want, sizeof want), 0) << "only five fields set";
            EXPECT_STREQ(g_win32Calls[1].name, "SetWindowLongA");
            EXPECT_EQ(g_win32Calls[1].a[0], (intptr_t)kWindow);
            EXPECT_EQ(g_win32Calls[1].a[1], GWL_STYLE);
            // WS_POPUP with WS_VISIBLE. Setting GWL_STYLE replaces the whole style, so the visible
            // bit has to be included.
            EXPECT_EQ(g_win32Calls[1].a[2], (intptr_t)0x90000000u);
            // The frame is recomputed for the new style: SWP_FRAMECHANGED.
            const intptr_t pos[7] = {(intptr_t)kWindow, 0, 0, 0, 640, 480, 0x20};
            EXPECT_STREQ(g_win32Calls[2].name, "SetWindowPos");
            EXPECT_EQ(memcmp(g_win32Calls[2].a, pos, sizeof pos), 0);

            // Out: the desktop mode, the window style, 640 x 480 at 0, 0.
            ResetWin32();
            g_win32.displayChangeResult = result;
            EXPECT_EQ(Send(WM_SYSKEYDOWN, VK_RETURN, 0x201C0001), 0);
            EXPECT_EQ(g_fullscreen, 0);
            ASSERT_EQ(g_win32CallCount, 3);
            EXPECT_STREQ(g_win32Calls[0].name, "ChangeDisplaySettingsA");
            // A null mode with flags 0 returns the display to the mode stored in the registry.
            EXPECT_EQ(g_win32Calls[0].a[0], 0);
            EXPECT_EQ(g_win32Calls[0].a[1], 0);
            // WS_OVERLAPPEDWINDOW (0xCF0000) with WS_VISIBLE (0x10000000).
            EXPECT_EQ(g_win32Calls[1].a[2], (intptr_t)0x10CF0000);
            EXPECT_STREQ(g_win32Calls[2].name, "SetWindowPos");
            EXPECT_EQ(memcmp(g_win32Calls[2].a, pos, sizeof pos), 0);
        }
        EXPECT_EQ(g_keyLatch, 0);
    }
}

// At 640 x 480 the sizes for entering and leaving look alike, so this uses 800 x 600: the size
// passed in applies on the way in and is ignored on the way out. In SetWindowPos, a[4] and a[5]
// are the width and height.
TEST_F(WindowEventsTest, LeavingFullScreenAlwaysUsesTheFixedWindowSize) {
    ToggleFullscreen(kWindow, 800, 600);
    EXPECT_EQ(g_win32Calls[2].a[4], 800);
    EXPECT_EQ(g_lastMode.dmPelsWidth, 800u);
    ResetWin32();
    ToggleFullscreen(kWindow, 800, 600);
    EXPECT_EQ(g_win32Calls[2].a[4], 640);
    EXPECT_EQ(g_win32Calls[2].a[5], 480);
}
