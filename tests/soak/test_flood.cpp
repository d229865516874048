// A flood of keys through XTEST, far more at once than SDL's own queue
// holds, then Tab: the Tab must come through (mode1 in the corner) and the
// frames go on. The longest time without a frame and the resident memory
// before and after are printed, not judged (QUORLIN_FLOOD_PAIRS: the
// flood's press-and-release pairs, 25000 unless set).
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "e2e_fixture.h"

// After the harness: X's headers define names (None, Bool, Status) as macros.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

int FloodPairs() {
    const char* text = getenv("QUORLIN_FLOOD_PAIRS");
    int pairs = text ? atoi(text) : 0;
    return pairs > 0 ? pairs : 25000;
}

bool ShowsMode(const Shot& s, const char* mode) { return TextIs(s, kModeX, kModeY, mode); }

}  // namespace

class FloodTest : public E2eTest {};

TEST_F(FloodTest, TabBehindAFloodOfKeysArrives) {
    Shot first;
    WindowId w = Launch(kPlainXvfb, &first);
    ASSERT_NE(w, 0u);
    ASSERT_TRUE(WatchFrames(w));
    long before = ResidentKib(g_programPid);

    // Every key in one go, as fast as the server takes them; the server has
    // sent them all to the program once the sync returns.
    KeyCode a = XKeysymToKeycode(g_xdisplay, XK_a);
    KeyCode tab = XKeysymToKeycode(g_xdisplay, XK_Tab);
    ASSERT_TRUE(a && tab);
    int pairs = FloodPairs();
    long long start = NowMs();
    for (int i = 0; i < pairs; ++i) {
        XTestFakeKeyEvent(g_xdisplay, a, True, 0);
        XTestFakeKeyEvent(g_xdisplay, a, False, 0);
    }
    XTestFakeKeyEvent(g_xdisplay, tab, True, 0);
    XTestFakeKeyEvent(g_xdisplay, tab, False, 0);
    XSync(g_xdisplay, False);
    long long sentMs = NowMs() - start;
    printf("%d pairs of keys and a Tab sent in %lld ms\n", pairs, sentMs);

    // The program takes its keys much faster than the server makes them: a
    // program that lags far behind that has lost or stuck on them.
    Shot shot;
    int allowMs = 5000 + 20 * (int)sentMs;
    bool arrived = WaitForShot(
        w, "mode1, the Tab behind the flood", allowMs,
        [](const Shot& s) { return ShowsMode(s, "mode1"); }, &shot);
    long long seenMs = NowMs() - start;
    // And the frames go on.
    int frames = FramesSeen();
    Shot later;
    EXPECT_TRUE(WaitForShot(
        w, "ten more frames after the flood", 3000,
        [&](const Shot&) { return FramesSeen() >= frames + 10; }, &later));
    long after = ResidentKib(g_programPid);
    if (arrived) printf("mode1 seen %lld ms after the flood began\n", seenMs);
    printf("longest time between two frames %d ms\n", LongestFrameMs());
    printf("resident memory: %ld KiB before the flood, %ld KiB after\n", before, after);
    RecordProperty("flood_longest_frame_ms", std::to_string(LongestFrameMs()));
    RecordProperty("flood_rss_before_kib", std::to_string(before));
    RecordProperty("flood_rss_after_kib", std::to_string(after));
    ASSERT_TRUE(arrived);

    ASSERT_TRUE(PressKeys("Escape"));
    EXPECT_EQ(ExitCode(10000), 0);
}
