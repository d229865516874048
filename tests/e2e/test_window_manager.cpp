// The program under a window manager (openbox): a frame round the client,
// the title in the manager's list, full screen as a borderless popup, and
// minimising.
#include <unistd.h>

#include <string>

#include "e2e_fixture.h"

namespace {

const SessionOptions kOpenbox = kXvfbUnderOpenbox;

// The window with the manager's frame, 640 x 480 outside at 0, 0, and the
// program drawing for the client within.
bool IsFramedWindowAtOrigin(WindowId w, const Shot& s) {
    Rect client = ClientArea(g_xdisplay, w);
    return ReadFrameExtents(g_xdisplay, w).top > 0 && OuterRect(w) == Rect{0, 0, 640, 480} &&
           client == ClientOf(w, 0, 0, 640, 480) && s.width == client.width &&
           s.height == client.height;
}

bool IsPopupAtOrigin(WindowId w, const Shot& s) {
    Extents e = ReadFrameExtents(g_xdisplay, w);
    return e.left == 0 && e.right == 0 && e.top == 0 && e.bottom == 0 &&
           ClientArea(g_xdisplay, w) == Rect{0, 0, 640, 480} && s.width == 640 && s.height == 480;
}

// Square and lines as the layout has them, in whatever client size.
bool DrawsTheTrial(const Shot& s) {
    bool wait = SquareIs(s, kRed) && TextIs(s, kMessageX, kMessageY, kWaitText);
    bool push = SquareIs(s, kGreen) && TextIs(s, kMessageX, kMessageY, kPushText);
    return (wait || push) && TextIs(s, kModeX, kModeY, "mode0") &&
           ReadText(s, kFpsX, kFpsY).compare(0, 4, "fps:") == 0;
}

// The first wait ends in green and PUSH; space then gives a response line.
void ExpectKeyMeasured(WindowId w) {
    Shot s;
    ASSERT_TRUE(WaitForShot(
        w, "green and PUSH", 2041 + 4000,
        [](const Shot& s) {
            return SquareIs(s, kGreen) && TextIs(s, kMessageX, kMessageY, kPushText);
        },
        &s));
    ASSERT_TRUE(PressKeys("space"));
    ASSERT_TRUE(WaitForShot(
        w, "the response line", 3000,
        [](const Shot& s) { return ReadSeconds(s, kMessageX, kMessageY, "Response time") >= 0; },
        &s));
}

}  // namespace

using UnderOpenbox = E2eTest;

TEST_F(UnderOpenbox, FramedWindowAtTheTopLeftWithTheTitleTakesKeys) {
    Shot first;
    WindowId w = Launch(kOpenbox, &first);
    ASSERT_TRUE(w);
    EXPECT_TRUE(InClientList(w));
    EXPECT_EQ(WindowName(w), kProgramTitle);
    EXPECT_EQ(NetWmName(w), kProgramTitle);
    EXPECT_TRUE(IsFramedWindowAtOrigin(w, first))
        << "outer " << Describe(OuterRect(w)) << ", client " << Describe(ClientArea(g_xdisplay, w));
    EXPECT_TRUE(DrawsTheTrial(first));
    EXPECT_TRUE(TextIs(first, kMessageX, kMessageY, kWaitText));

    // Focused by the manager, the window takes a key as a response.
    ExpectKeyMeasured(w);
}

TEST_F(UnderOpenbox, AltEnterTogglesThePopupAndReturnsTo640x480AtTheOrigin) {
    Shot first;
    WindowId w = Launch(kOpenbox, &first);
    ASSERT_TRUE(w);

    // The user moves and resizes the window first.
    ASSERT_TRUE(MoveWindow(w, 120, 80));
    ASSERT_TRUE(ResizeWindow(w, 500, 400));
    Shot s;
    ASSERT_TRUE(WaitForShot(
        w, "the moved 500 x 400 client", 3000,
        [&](const Shot& s) {
            Rect c = ClientArea(g_xdisplay, w);
            return c.x > 100 && c.width == 500 && c.height == 400 && s.width == 500 &&
                   DrawsTheTrial(s);
        },
        &s));

    ASSERT_TRUE(PressKeys("alt+Return"));
    ASSERT_TRUE(WaitForShot(
        w, "the borderless 640 x 480 popup at 0, 0", 5000,
        [&](const Shot& s) { return IsPopupAtOrigin(w, s) && DrawsTheTrial(s); }, &s))
        << "client " << Describe(ClientArea(g_xdisplay, w));
    // The square covers its usual pixels of a 640 x 480 client.
    EXPECT_FALSE(ShotPixel(s, 276, 196) == kBlack);
    EXPECT_FALSE(ShotPixel(s, 363, 283) == kBlack);
    EXPECT_EQ(ShotPixel(s, 266, 240), kBlack);
    EXPECT_EQ(ShotPixel(s, 373, 240), kBlack);

    ASSERT_TRUE(PressKeys("alt+Return"));
    ASSERT_TRUE(WaitForShot(
        w, "the framed window, 640 x 480 at 0, 0", 5000,
        [&](const Shot& s) { return IsFramedWindowAtOrigin(w, s) && DrawsTheTrial(s); }, &s))
        << "outer " << Describe(OuterRect(w)) << ", client " << Describe(ClientArea(g_xdisplay, w));

    // Quitting from full screen works as from the window.
    ASSERT_TRUE(PressKeys("alt+Return"));
    ASSERT_TRUE(WaitForShot(
        w, "the popup again", 5000, [&](const Shot& s) { return IsPopupAtOrigin(w, s); }, &s));
    ASSERT_TRUE(PressKeys("Escape"));
    EXPECT_EQ(ExitCode(10000), 0);
}

TEST_F(UnderOpenbox, MinimiseAndRestoreCarryOnTheTrial) {
    Shot first;
    WindowId w = Launch(kOpenbox, &first);
    ASSERT_TRUE(w);
    Rect before = ClientArea(g_xdisplay, w);

    ASSERT_TRUE(MinimiseWindow(w));
    long long deadline = NowMs() + 5000;
    while (NowMs() < deadline && (WindowViewable(g_xdisplay, w) || WmState(w) != kIconicState))
        usleep(10000);
    ASSERT_FALSE(WindowViewable(g_xdisplay, w)) << "not minimised";
    EXPECT_EQ(WmState(w), kIconicState);
    // Frames go on while minimised (a zero-sized client).
    long long until = NowMs() + 500;
    while (NowMs() < until && IsRunning(g_programPid)) usleep(20000);
    ASSERT_TRUE(IsRunning(g_programPid)) << "the program ended while minimised";

    ASSERT_TRUE(ActivateWindow(w));
    Shot s;
    ASSERT_TRUE(WaitForShot(
        w, "the restored window drawing the trial", 5000,
        [&](const Shot& s) { return DrawsTheTrial(s); }, &s));
    EXPECT_TRUE(ClientArea(g_xdisplay, w) == before) << Describe(ClientArea(g_xdisplay, w));
    // The test ran on meanwhile: the first wait ends and a key is measured.
    ExpectKeyMeasured(w);
}
