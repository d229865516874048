// A left click whose press and release reach the program together, between
// two of its frames (a touchpad tap; a quick click while a frame takes
// long), is a response like a click held over several frames.
#include "e2e_fixture.h"

namespace {

const SessionOptions kBare = kPlainXvfb;

bool IsPushFrame(const Shot& s) {
    return SquareIs(s, kGreen) && TextIs(s, kMessageX, kMessageY, kPushText);
}
bool ShowsResponse(const Shot& s) {
    return SquareIs(s, kGreen) && ReadSeconds(s, kMessageX, kMessageY, "Response time") >= 0;
}

}  // namespace

using QuickClick = E2eTest;

TEST_F(QuickClick, PressAndReleaseDeliveredTogetherAreAResponse) {
    Shot first;
    WindowId w = Launch(kBare, &first);
    ASSERT_TRUE(w);
    ASSERT_TRUE(WatchFrames(w));

    // Two trials (waits of 2041 and 2467 ms), each answered by one such
    // click some 200 ms after the square turned green.
    Shot previous = first;
    for (int trial = 1; trial <= 2; ++trial) {
        SCOPED_TRACE(trial);
        Shot green, shown;
        ASSERT_TRUE(WaitForShot(w, "the green square and PUSH", 2467 + 6000, IsPushFrame, &green));
        EXPECT_TRUE(HoldsFor(w, "PUSH until the click", 200, IsPushFrame, &shown));
        long long clickAt = NowMs();
        ASSERT_TRUE(ClickTogether(w, 100, 400));
        ASSERT_TRUE(WaitForShot(w, "the response to the quick click", 3000, ShowsResponse, &shown));
        // Measured from this trial's green to this click: not before the
        // click, nor before the first green frame was on the screen; at most
        // a frame (the longest the server took from one frame to the next)
        // before the last picture without it. The clocks count whole ms.
        double ms = ReadSeconds(shown, kMessageX, kMessageY, "Response time") * 1000.0;
        EXPECT_GE(ms, (double)(clickAt - green.doneMs) - 1.0);
        EXPECT_GE(FramesSeen(), 2) << "no frames of the program seen";
        int frameMs = LongestFrameMs();
        EXPECT_LE(ms, (double)(shown.doneMs - green.beforeMs + frameMs) + 1.0)
            << "frames of up to " << frameMs << " ms";
        // The hold, then the next trial's wait on red.
        ASSERT_TRUE(WaitForShot(
            w, "the next trial's red square", 3000 + 3000,
            [](const Shot& s) { return SquareIs(s, kRed); }, &previous));
    }
}
