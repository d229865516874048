// The frame count (mode 1) shows one frame per retrace of the display, on
// servers whose software OpenGL has no swap control of its own: timed from
// outside by the damage that each frame causes, against the refresh that
// the server reports, and read off the screen frame by frame. Back in the
// reaction test (mode 0) the frames come as fast as they can again. The
// zink row runs Mesa's OpenGL on Vulkan's software driver (the suite already
// asks for software OpenGL), which takes a swap interval of 1 and does not
// keep to it.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e_fixture.h"
#include "retrace.h"

namespace {

struct Desktop {
    const char* name;
    SessionOptions options;
    bool zink = false;
};
void PrintTo(const Desktop& d, std::ostream* out) { *out << d.name; }

const Desktop kDesktops[] = {
    {"Xvfb", kPlainXvfb},
    {"XvfbUnderOpenbox", kXvfbUnderOpenbox},
    {"XorgDummy", kModeSwitchingXorg},
    {"XorgDummyUnderOpenbox", kModeSwitchingXorgUnderOpenbox},
    {"XvfbZink", kPlainXvfb, true},
};

// Vulkan's software driver, which zink needs here.
const char kLavapipeIcd[] = "/usr/share/vulkan/icd.d/lvp_icd.x86_64.json";

const int kCountedFrames = 90;  // about a second and a half at 60 Hz
const int kSettleFrames = 24;
const int kSpan = 10;
const int kFrameWaitMs = 2000;  // for any one frame to come
// The growing row, looked at again where a loaded machine's captures saw it
// only complete; the count's next run comes 120 frames after a response.
const int kRowAttempts = 3;
const int kNextRunMs = 5000;
// Frames that wait for a retrace each but for every second one (or later)
// span two periods a frame, less what a late frame takes off: the quickest
// stretch of frames that take the next retrace, even on a loaded machine
// that misses some, comes well under that.
const double kEverySecondRetrace = 1.5;  // periods a frame
// Frames that wait for the retrace outnumber the retraces only by those that
// came late and bunched, which differs from one run to the next by up to about
// a frame on a loaded machine: mode 0 outnumbers them by more than the frame
// count did by this many frames, or some of its frames waited.
const double kFreeBeyondPaced = 2;

// The frame number at the start of the message line, or -1.
int FrameNumber(const Shot& s) {
    std::string text = ReadText(s, kMessageX, kMessageY);
    if (text.size() < 4 || text.find_first_not_of("0123456789") < 4) return -1;
    return atoi(text.c_str());
}

bool CountsWithPush(const Shot& s) {
    std::string text = ReadText(s, kMessageX, kMessageY);
    return text.size() == 18 && text.compare(4, 14, "          PUSH") == 0;
}

// One frame's picture: a shot taken after the damage of frame `first`
// (counted from the watch) and before that of frame `last + 1`; where a
// capture is slower than a frame (a sanitizer's build), first < last and it
// shows one of those.
struct Seen {
    int first, last;
    Shot shot;
};

// Shots of the frames as they come, one after each new frame, until `enough`
// says so or `frames` frames have come.
std::vector<Seen> WatchShots(WindowId w, int frames, bool (*enough)(const Shot&)) {
    std::vector<Seen> seen;
    int last = FramesSeen();
    long long deadline = NowMs() + kFrameWaitMs;
    while (last < frames) {
        int now = FramesSeen();
        if (now == last) {
            if (NowMs() > deadline) {
                ADD_FAILURE() << "no frame within " << kFrameWaitMs << " ms after frame " << last;
                break;
            }
            usleep(500);
            continue;
        }
        deadline = NowMs() + kFrameWaitMs;
        Seen s;
        s.first = now;
        bool captured = Capture(w, &s.shot);
        last = s.last = FramesSeen();
        if (captured) {
            seen.push_back(s);
            if (enough && enough(s.shot)) break;
        }
    }
    return seen;
}

// The frames from shot a to shot b, at least and at most.
int FewestFrames(const Seen& a, const Seen& b) { return std::max(0, b.first - a.last); }
int MostFrames(const Seen& a, const Seen& b) { return b.last - a.first; }

// The mean interval of each stretch of kSpan frames, in ms, from frame
// kSettleFrames on (a driver that does not keep to the interval runs free for
// its first swaps, until the layer has found it out), quickest first: finer
// than the server's milliseconds.
std::vector<double> StretchIntervalsMs(const std::vector<long long>& times) {
    std::vector<double> spans;
    for (size_t i = kSettleFrames; i + kSpan < times.size(); ++i) {
        spans.push_back((double)(times[i + kSpan] - times[i]) / kSpan);
    }
    std::sort(spans.begin(), spans.end());
    return spans;
}

// The shortest that a stretch of kSpan frames can take where each frame has a
// retrace of its own: its kSpan + 1 frames lie in as many periods, so it spans
// more than kSpan - 1 of them, less a millisecond of the server's clock. A
// frame that comes late (a loaded machine, zink's hand-over on a thread of its
// own) shortens the stretch that it starts, so the median is held to it.
double PacedStretchLeastMs(double periodMs) { return ((kSpan - 1) * periodMs - 1) / kSpan; }

// The most that the frames of any run of consecutive ones, from frame `from`
// on, outnumber the retraces that can have come between its first and its
// last (the server's times are whole milliseconds, so a run stamped t ms
// apart took less than t + 1). Frames that wait for a retrace each outnumber
// them only by those that came late and bunched; frames that do not wait, by
// many where they come faster than the retraces.
double MostFramesBeyondRetraces(const std::vector<long long>& times, size_t from, double periodMs) {
    // Over frames i < j: (j - i) - (t[j] - t[i] + 1) / period, the largest.
    double most = -1e9, lowest = 0;
    for (size_t j = from + 1; j < times.size(); ++j) {
        double at = (double)(j - from) - (double)(times[j] - times[from]) / periodMs;
        most = std::max(most, at - lowest - 1 / periodMs);
        lowest = std::min(lowest, at);
    }
    return most;
}

class FramePacing : public E2eTest, public ::testing::WithParamInterface<Desktop> {
  protected:
    void SetUp() override {
        std::string why = ServerUnavailable(GetParam().options.server);
        if (!why.empty()) GTEST_SKIP() << why;
        if (GetParam().zink) {
            if (access(kLavapipeIcd, R_OK) != 0) {
                GTEST_SKIP() << "NOT INSTALLED: zink needs Vulkan's software driver "
                                "(mesa-vulkan-drivers)";
            }
            setenv("MESA_LOADER_DRIVER_OVERRIDE", "zink", 1);
        }
    }
    void TearDown() override {
        unsetenv("MESA_LOADER_DRIVER_OVERRIDE");
        E2eTest::TearDown();
    }
};

}  // namespace

TEST_P(FramePacing, TheFrameCountShowsOneFramePerRetrace) {
    Shot s;
    WindowId w = Launch(GetParam().options, &s);
    ASSERT_TRUE(w);
    std::string source;
    double periodMs = RefreshPeriodMs(w, &source);
    ASSERT_GT(periodMs, 0) << "the server reports no refresh";

    ASSERT_TRUE(PressKeys("Tab"));
    ASSERT_TRUE(WaitForShot(w, "the frame count with PUSH", 3000, CountsWithPush, &s));
    ASSERT_TRUE(WatchFrames(w));
    std::vector<Seen> counting = WatchShots(w, kCountedFrames, nullptr);
    std::vector<long long> times = FrameTimesMs();
    ASSERT_GE((int)times.size(), kCountedFrames);
    std::vector<double> stretches = StretchIntervalsMs(times);
    ASSERT_FALSE(stretches.empty()) << "too few frames to time";
    double intervalMs = stretches[stretches.size() / 2];
    double quickestMs = stretches.front();
    double mode1Beyond = MostFramesBeyondRetraces(times, kSettleFrames, periodMs);
    printf(
        "%s: refresh %.3f ms (%s); mode 1: frame interval %.3f ms (median over %d frames; "
        "quickest %.3f, slowest %.3f), %.1f frames/s, at most %.2f frames beyond the "
        "retraces\n",
        GetParam().name, periodMs, source.c_str(), intervalMs, kSpan, quickestMs, stretches.back(),
        1000.0 / intervalMs, mode1Beyond);
    // A loaded machine misses retraces, which makes the frames slower, never
    // quicker: one frame per retrace at most, and the next retrace taken
    // wherever the machine keeps up.
    EXPECT_GE(intervalMs, PacedStretchLeastMs(periodMs))
        << "more than one frame in some retraces: the frames do not wait for the retrace";
    EXPECT_LT(quickestMs, kEverySecondRetrace * periodMs)
        << "no stretch of frames came one per retrace: the frames wait for more than one";

    // A capture that spans a swap (first < last) may catch the copy to the
    // screen half done, with a number that is neither frame's: it is left out.
    // One of a single frame must read.
    std::vector<Seen> read;
    for (const Seen& seen : counting) {
        if (FrameNumber(seen.shot) >= 0 || seen.first == seen.last) read.push_back(seen);
    }

    // Every frame between two shots adds one to the number: each is shown once.
    int compared = 0;
    for (size_t i = 1; i < read.size(); ++i) {
        const Seen &a = read[i - 1], &b = read[i];
        int before = FrameNumber(a.shot), after = FrameNumber(b.shot);
        ASSERT_GE(before, 0) << SaveShot(a.shot, "unread-number");
        ASSERT_GE(after, 0) << SaveShot(b.shot, "unread-number");
        ASSERT_TRUE(after - before >= FewestFrames(a, b) && after - before <= MostFrames(a, b))
            << "frames " << a.first << "-" << a.last << " and " << b.first << "-" << b.last
            << " show " << before << " and " << after << ": " << SaveShot(b.shot, "number-jump");
        ++compared;
    }
    EXPECT_GE(compared, kCountedFrames / 3) << "too few frames were seen to compare";

    // A response: the row grows by one square per frame, so per retrace. A
    // capture slower than the row's five frames (a loaded machine) sees it
    // only complete: the count's next run is waited for and the response
    // given again, a few times at most.
    int growing = 0, lastSquares = 0;
    for (int attempt = 0; attempt < kRowAttempts && growing == 0; ++attempt) {
        if (attempt > 0) {
            ASSERT_TRUE(WaitForShot(
                w, "the frame count's next run, without the row", kNextRunMs,
                [](const Shot& shot) { return CountsWithPush(shot) && RowSquares(shot) == 0; },
                &s));
        }
        StopWatchingFrames();
        ASSERT_TRUE(WatchFrames(w));
        ASSERT_TRUE(PressKeys("space"));
        std::vector<Seen> run =
            WatchShots(w, 120, [](const Shot& shot) { return RowSquares(shot) == 5; });
        for (size_t i = 0; i < run.size(); ++i) {
            int after = RowSquares(run[i].shot);
            if (after > 0) lastSquares = after;
            if (i == 0) continue;
            const Seen &a = run[i - 1], &b = run[i];
            int before = RowSquares(a.shot);
            if (before < 1 || after < 1 || before == 5) continue;
            int fewest = std::min(FewestFrames(a, b), 5 - before);
            int most = std::min(MostFrames(a, b), 5 - before);
            ASSERT_TRUE(after - before >= fewest && after - before <= most)
                << "frames " << a.first << "-" << a.last << " and " << b.first << "-" << b.last
                << " show " << before << " and " << after
                << " squares: " << SaveShot(b.shot, "row");
            ++growing;
        }
    }
    EXPECT_EQ(lastSquares, 5) << "the row did not complete";
    EXPECT_GE(growing, 1) << "no two frames of the growing row were seen to compare";

    // Back in mode 0 no frame waits for a retrace.
    StopWatchingFrames();
    ASSERT_TRUE(PressKeys("Tab"));
    ASSERT_TRUE(WaitForShot(
        w, "mode 0", 3000, [](const Shot& shot) { return TextIs(shot, kModeX, kModeY, "mode0"); },
        &s));
    ASSERT_TRUE(WatchFrames(w));
    usleep(500 * 1000);
    const std::vector<long long>& free = FrameTimesMs();
    ASSERT_GE((int)free.size(), 2) << "no frames in mode 0";
    double mode0Rate = 1000.0 * (double)(free.size() - 1) / (double)(free.back() - free[0] + 1);
    double mode0Beyond = MostFramesBeyondRetraces(free, 0, periodMs);
    printf("%s: mode 0: %.1f frames/s, at most %.2f frames beyond the retraces\n", GetParam().name,
           mode0Rate, mode0Beyond);
    // Against the frame count on this machine at this moment.
    EXPECT_GT(mode0Beyond, mode1Beyond + kFreeBeyondPaced)
        << "mode 0 still waits for the retrace: its frames outnumber the retraces no more than "
           "the frame count's do";
    StopWatchingFrames();

    ASSERT_TRUE(PressKeys("Escape"));
    EXPECT_EQ(ExitCode(10000), 0);
}

INSTANTIATE_TEST_SUITE_P(Desktops, FramePacing, ::testing::ValuesIn(kDesktops),
                         [](const ::testing::TestParamInfo<Desktop>& info) {
                             return std::string(info.param.name);
                         });
