// The program on a virtual display without a window manager: its window is
// the bare 640 x 480 client at 0, 0, and keys go to it by the X focus.
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e_fixture.h"

namespace {

const SessionOptions kBare = kPlainXvfb;

bool IsWaitFrame(const Shot& s) {
    return SquareIs(s, kRed) && TextIs(s, kMessageX, kMessageY, kWaitText);
}
bool IsPushFrame(const Shot& s) {
    return SquareIs(s, kGreen) && TextIs(s, kMessageX, kMessageY, kPushText);
}
bool ShowsResponse(const Shot& s) {
    return ReadSeconds(s, kMessageX, kMessageY, "Response time") >= 0 &&
           ReadSeconds(s, kAverageX, kAverageY, "Average time  ") >= 0;
}

// "fps:" and a number with three decimals, or -1.
double ReadFps(const Shot& s) {
    std::string text = ReadText(s, kFpsX, kFpsY);
    double value = -1;
    int used = 0;
    if (sscanf(text.c_str(), "fps:%lf%n", &value, &used) != 1 || used != (int)text.size()) {
        return -1;
    }
    return text.size() > 4 && text[text.size() - 4] == '.' ? value : -1;
}

// Waits for the green square with PUSH; the last red frame seen before it
// goes to *lastRed.
bool WaitForGreen(WindowId w, int timeoutMs, Shot* green, Shot* lastRed) {
    return WaitForShot(
        w, "the green square and PUSH", timeoutMs,
        [&](const Shot& s) {
            if (SquareIs(s, kRed)) *lastRed = s;
            return IsPushFrame(s);
        },
        green);
}

// Every bound on a time comes from what the test saw, however loaded the
// machine: a picture shows the screen at a moment between its timeMs and
// doneMs, a wait's beforeMs is the last moment it saw its picture not yet
// there, and a step of the program and the drawing of its frame take at most
// the longest interval between two of its frames that the server took
// (frameMs, read when the bound is checked). The clocks count whole ms.

// The allowance for one frame, from the frames seen so far.
int FrameMs() {
    EXPECT_GE(FramesSeen(), 2) << "no frames of the program seen";
    return LongestFrameMs();
}

// A response that must come from an input given at inputAt, seen in `shown`:
// the green phase began in the step of the first green frame, which was on
// the screen by green.doneMs and not yet at green.beforeMs.
void ExpectResponseTime(double seconds, long long inputAt, const Shot& green, const Shot& shown) {
    double ms = seconds * 1000.0;
    EXPECT_GE(ms, (double)(inputAt - green.doneMs) - 1.0);
    int frameMs = FrameMs();
    EXPECT_LE(ms, (double)(shown.doneMs - green.beforeMs + frameMs) + 1.0)
        << "frames of up to " << frameMs << " ms";
}

// A phase of phaseMs that began after begunAfterMs and by begunByMs ended
// with the frame first seen in `to`: not before its time was up, and at most
// `frames` steps and drawings after it.
void ExpectPhase(const char* what, long long begunAfterMs, long long begunByMs, const Shot& to,
                 int phaseMs, int frames) {
    SCOPED_TRACE(what);
    EXPECT_GE(to.doneMs - begunAfterMs + 1, phaseMs);
    int frameMs = FrameMs();
    EXPECT_LE(to.beforeMs - begunByMs - 1, phaseMs + frames * frameMs)
        << "frames of up to " << frameMs << " ms";
}

// The mode-1 message line: the count with at least four digits, then
// "          PUSH" while waiting for the response, or nothing during the run.
// The count, or -1 for any other line.
int ModeOneCount(const Shot& s, bool push) {
    std::string text = ReadText(s, kMessageX, kMessageY);
    size_t digits = text.find_first_not_of("0123456789");
    if (digits == std::string::npos) digits = text.size();
    if (digits < 4 || text.substr(digits) != (push ? "          PUSH" : "")) return -1;
    return atoi(text.substr(0, digits).c_str());
}

}  // namespace

using BareDisplay = E2eTest;

TEST_F(BareDisplay, TitleFirstFramesAndTheFirstWaitOf2041Ms) {
    Shot first;
    WindowId w = Launch(kBare, &first);
    ASSERT_TRUE(w);
    ASSERT_TRUE(WatchFrames(w));

    EXPECT_EQ(WindowName(w), kProgramTitle);
    EXPECT_EQ(NetWmName(w), kProgramTitle);
    // No manager's frame: the client is all of the 640 x 480 window at 0, 0
    // (less a frame that the platform keeps itself).
    Rect client = ClientArea(g_xdisplay, w);
    EXPECT_TRUE(client == ClientOf(w, 0, 0, 640, 480)) << Describe(client);
    EXPECT_EQ(first.width, client.width);
    EXPECT_EQ(first.height, client.height);

    EXPECT_TRUE(TextIs(first, kModeX, kModeY, "mode0")) << ReadText(first, kModeX, kModeY);
    EXPECT_TRUE(TextIs(first, kMessageX, kMessageY, kWaitText));
    EXPECT_TRUE(LineBlank(first, kAverageX, kAverageY));
    // Before a full second has been counted the rate shows (near) zero.
    double firstFps = ReadFps(first);
    EXPECT_GE(firstFps, 0.0) << ReadText(first, kFpsX, kFpsY);
    EXPECT_LT(firstFps, 1.0) << ReadText(first, kFpsX, kFpsY);
    // In a 640 x 480 client the square covers columns 272..367 and rows
    // 192..287 (in any other, Launch has found it centred and in size).
    if (first.width == 640 && first.height == 480) {
        for (int y : {196, 240, 283}) {
            for (int x : {276, 320, 363}) EXPECT_EQ(ShotPixel(first, x, y), kRed) << x << "," << y;
        }
        for (auto p : {std::pair{266, 240}, {373, 240}, {320, 186}, {320, 293}}) {
            EXPECT_EQ(ShotPixel(first, p.first, p.second), kBlack) << p.first << "," << p.second;
        }
    }

    Shot green, lastRed = first;
    ASSERT_TRUE(WaitForGreen(w, 2041 + 4000, &green, &lastRed));
    // The wait began after the start, by the first frame; green is drawn in
    // the step after it is over.
    ExpectPhase("the first wait", startedMs_, first.doneMs, green, 2041, 2);
    EXPECT_TRUE(LineBlank(green, kAverageX, kAverageY));

    // Two seconds in, the meter has published real rates.
    double fps = ReadFps(green);
    EXPECT_GT(fps, 1.0) << ReadText(green, kFpsX, kFpsY);
    RecordProperty("mode0_fps", ReadText(green, kFpsX, kFpsY));
    printf("frame rate in mode 0 on the virtual display: %s\n",
           ReadText(green, kFpsX, kFpsY).c_str());
}

TEST_F(BareDisplay, KeyAndClickAreMeasuredAveragedAndHeldFor3s) {
    Shot first;
    WindowId w = Launch(kBare, &first);
    ASSERT_TRUE(w);
    ASSERT_TRUE(WatchFrames(w));

    // Trial 1, a key after some 300 ms: PUSH waits for it. The second
    // response comes at once, so that the average differs from either.
    Shot green, lastRed = first, shown;
    ASSERT_TRUE(WaitForGreen(w, 2041 + 4000, &green, &lastRed));
    EXPECT_TRUE(HoldsFor(w, "PUSH until the response", 300, IsPushFrame, &shown));
    long long keyAt = NowMs();
    ASSERT_TRUE(PressKeys("space"));
    ASSERT_TRUE(WaitForShot(w, "the response and average lines", 3000, ShowsResponse, &shown));
    double r1 = ReadSeconds(shown, kMessageX, kMessageY, "Response time");
    ExpectResponseTime(r1, keyAt, green, shown);
    EXPECT_EQ(ReadSeconds(shown, kAverageX, kAverageY, "Average time  "), r1);
    EXPECT_TRUE(SquareIs(shown, kGreen));

    // The result stays, on green, until 3000 ms after the response; then
    // the next trial waits on red without the average line. The frame in
    // which the hold ends still shows the response but no longer the
    // average: one such picture may be caught, not more.
    std::string responseLine = ReadText(shown, kMessageX, kMessageY);
    std::string averageLine = ReadText(shown, kAverageX, kAverageY);
    int heldWrong = 0, lastHoldFrames = 0;
    Shot next;
    ASSERT_TRUE(WaitForShot(
        w, "the next trial's WAIT", 3000 + 3000,
        [&](const Shot& s) {
            if (IsWaitFrame(s)) return true;
            if (!SquareIs(s, kGreen) || !TextIs(s, kMessageX, kMessageY, responseLine.c_str())) {
                ++heldWrong;
            } else if (!TextIs(s, kAverageX, kAverageY, averageLine.c_str())) {
                if (LineBlank(s, kAverageX, kAverageY)) {
                    ++lastHoldFrames;
                } else {
                    ++heldWrong;
                }
            }
            return false;
        },
        &next));
    EXPECT_EQ(heldWrong, 0) << "pictures of the hold without the result";
    EXPECT_LE(lastHoldFrames, 1) << "pictures of the hold without the average";
    // The hold began with the response, after the key and at most a frame
    // before the last picture without it; the hold's last step, the next
    // trial's first and its drawing follow its end.
    ExpectPhase("the hold", std::max(keyAt, shown.beforeMs - FrameMs()), shown.doneMs, next, 3000,
                3);
    EXPECT_TRUE(LineBlank(next, kAverageX, kAverageY));

    // Trial 2 waits 2467 ms; a left click answers it. The button is held
    // until the response shows, as a person's click lasts a few frames.
    Shot green2, lastRed2 = next, shown2;
    ASSERT_TRUE(WaitForGreen(w, 2467 + 4000, &green2, &lastRed2));
    // It began in the step of the first red frame.
    ExpectPhase("the second wait", next.beforeMs - FrameMs(), next.doneMs, green2, 2467, 2);
    long long clickAt = NowMs();
    ASSERT_TRUE(MouseDown(w, 100, 400));
    ASSERT_TRUE(WaitForShot(w, "the response to the click", 3000, ShowsResponse, &shown2));
    ASSERT_TRUE(MouseUp());
    double r2 = ReadSeconds(shown2, kMessageX, kMessageY, "Response time");
    ExpectResponseTime(r2, clickAt, green2, shown2);
    double average = ReadSeconds(shown2, kAverageX, kAverageY, "Average time  ");
    EXPECT_NEAR(average, (r1 + r2) / 2.0, 0.0006) << r1 << " and " << r2;
}

TEST_F(BareDisplay, InputWhileRedAndSystemKeysAreNoResponse) {
    Shot first;
    WindowId w = Launch(kBare, &first);
    ASSERT_TRUE(w);
    ASSERT_TRUE(WatchFrames(w));

    // While red: a key, and the left button pressed and held through the
    // change to green. Both are forgotten when the square turns green.
    ASSERT_TRUE(PressKeys("space"));
    ASSERT_TRUE(MouseDown(w, 100, 400));
    long long inputDone = NowMs();
    Shot green, lastRed = first, s;
    ASSERT_TRUE(WaitForGreen(w, 2041 + 4000, &green, &lastRed));
    ASSERT_GT(lastRed.timeMs, inputDone) << "the input came only after the change to green";
    EXPECT_TRUE(HoldsFor(w, "PUSH after a key and a held button while red", 300, IsPushFrame, &s));
    ASSERT_TRUE(MouseUp());

    // Alt alone, F10 and Alt with a letter are system keys: no response.
    for (const char* keys : {"Alt_L", "F10", "alt+x"}) {
        ASSERT_TRUE(PressKeys(keys));
        EXPECT_TRUE(HoldsFor(w, (std::string("PUSH after ") + keys).c_str(), 250, IsPushFrame, &s));
    }

    long long keyAt = NowMs();
    ASSERT_TRUE(PressKeys("space"));
    ASSERT_TRUE(WaitForShot(w, "the response to the plain key", 3000, ShowsResponse, &s));
    ExpectResponseTime(ReadSeconds(s, kMessageX, kMessageY, "Response time"), keyAt, green, s);
}

TEST_F(BareDisplay, TabRunsTheFrameCountWithItsGrowingRow) {
    Shot first;
    WindowId w = Launch(kBare, &first);
    ASSERT_TRUE(w);

    ASSERT_TRUE(PressKeys("Tab"));
    Shot counting, later;
    // The first picture of mode 1 already counts; the count has its four
    // digits from 0000 on.
    ASSERT_TRUE(WaitForShot(
        w, "mode1", 3000, [&](const Shot& s) { return TextIs(s, kModeX, kModeY, "mode1"); },
        &counting));
    int c1 = ModeOneCount(counting, true);
    EXPECT_GE(c1, 0) << ReadText(counting, kMessageX, kMessageY);
    EXPECT_TRUE(NoSquare(counting) && RowSquares(counting) == 0);
    ASSERT_TRUE(WaitForShot(
        w, "the counter going up", 3000, [&](const Shot& s) { return ModeOneCount(s, true) > c1; },
        &later));
    EXPECT_TRUE(LineBlank(later, kAverageX, kAverageY));
    // It goes on counting with nothing drawn until a response; long enough
    // that the count at the response stands well above a fresh count's.
    int last = ModeOneCount(later, true);
    EXPECT_TRUE(HoldsFor(
        w, "counting up with PUSH and nothing drawn", 600,
        [&](const Shot& s) {
            int c = ModeOneCount(s, true);
            bool ok = c >= last && NoSquare(s) && RowSquares(s) == 0;
            last = c;
            return ok;
        },
        &later));

    // A key: the number without PUSH and a row that grows to five squares.
    ASSERT_TRUE(PressKeys("space"));
    std::vector<int> seen;
    int runCounter = -1;
    Shot five;
    ASSERT_TRUE(WaitForShot(
        w, "five white squares", 5000,
        [&](const Shot& s) {
            int n = RowSquares(s);
            if (n > 0) {
                seen.push_back(n);
                runCounter = ModeOneCount(s, false);
                EXPECT_GE(runCounter, 0)
                    << "run without the bare count: " << ReadText(s, kMessageX, kMessageY);
            }
            return n == 5;
        },
        &five));
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_LE(seen[i - 1], seen[i]) << "row shrank";

    // After 120 frames the count starts again from 0000.
    Shot again;
    ASSERT_TRUE(WaitForShot(
        w, "a new count with PUSH after the run", 5000,
        [&](const Shot& s) { return ModeOneCount(s, true) >= 0 && RowSquares(s) == 0; }, &again));
    EXPECT_LT(ModeOneCount(again, true), runCounter);

    // Tab again: a fresh trial of mode 0.
    ASSERT_TRUE(PressKeys("Tab"));
    ASSERT_TRUE(WaitForShot(
        w, "mode0 with WAIT and red", 3000,
        [](const Shot& s) { return TextIs(s, kModeX, kModeY, "mode0") && IsWaitFrame(s); },
        &again));
}

TEST_F(BareDisplay, ResizeKeepsTheLinesInPlaceAndTheSquareSquare) {
    Shot first;
    WindowId w = Launch(kBare, &first);
    ASSERT_TRUE(w);

    struct Size {
        int width, height;
    };
    for (Size size : {Size{800, 600}, Size{480, 640}, Size{1000, 300}, Size{640, 480}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        ASSERT_TRUE(ResizeWindow(w, size.width, size.height));
        Shot s;
        EXPECT_TRUE(WaitForShot(
            w, "the resized client with its square and lines", 3000,
            [&](const Shot& s) {
                return s.width == size.width && s.height == size.height &&
                       (IsWaitFrame(s) || IsPushFrame(s)) && TextIs(s, kModeX, kModeY, "mode0") &&
                       ReadFps(s) >= 0;
            },
            &s));
    }
}
