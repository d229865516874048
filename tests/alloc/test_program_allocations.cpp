// The real program's frame path allocates nothing, its platform layer
// included: the program runs on a virtual display with a heap counter
// preloaded (main_thread_allocations.cpp), and its main thread's heap calls
// are counted from SIGUSR1 to SIGUSR2 while it runs frames and takes input in
// one mode. A call made by the executable's own code fails the test; what the
// libraries beneath it (SDL, Mesa, Xlib) do is reported.
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "e2e_fixture.h"

namespace {

const SessionOptions kBare = kPlainXvfb;

struct Report {
    long frames = -1;
    long programCalls = 0;
    std::string programPlaces;  // one line per place
    std::string objects;        // "COUNT PATH" per object
    std::string under;          // "COUNT LIBRARY under FUNCTION" of the executable
};

// "FILE+0xOFFSET" in the executable as the function there, else as it is.
std::string NameOf(const std::string& place) {
    size_t plus = place.rfind("+0x");
    if (plus == std::string::npos || place.find(".so") != std::string::npos) return place;
    std::string command = std::string("addr2line -f -C -e ") + QUORLIN_ALLOC_PROGRAM + " " +
                          place.substr(plus + 1) + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    char name[512] = "";
    if (pipe) {
        if (!fgets(name, sizeof name, pipe)) name[0] = 0;
        pclose(pipe);
    }
    std::string text = name;
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text.empty() || text == "??" ? place : text;
}

Report ReadReport(const std::string& path) {
    Report r;
    FILE* in = fopen(path.c_str(), "r");
    if (!in) return r;
    char line[1024];
    std::map<std::string, long> under;
    while (fgets(line, sizeof line, in)) {
        long count = 0;
        char text[1000] = "", place[1000] = "";
        if (sscanf(line, "frames %ld", &count) == 1) {
            r.frames = count;
        } else if (sscanf(line, "program %ld %999[^\n]", &count, text) == 2) {
            r.programCalls += count;
            r.programPlaces += "  " + std::to_string(count) + " at " + NameOf(text) + "\n";
        } else if (sscanf(line, "object %ld %999[^\n]", &count, text) == 2) {
            r.objects += "  " + std::to_string(count) + " " + text + "\n";
        } else if (sscanf(line, "via %ld %999s %999[^\n]", &count, text, place) == 3) {
            std::string library = text;
            library = library.substr(library.rfind('/') + 1);
            under[library + " under " + NameOf(place)] += count;
        }
    }
    fclose(in);
    for (const auto& u : under) r.under += "  " + std::to_string(u.second) + " " + u.first + "\n";
    return r;
}

bool IsPushFrame(const Shot& s) {
    return SquareIs(s, kGreen) && TextIs(s, kMessageX, kMessageY, kPushText);
}
bool ShowsResponse(const Shot& s) {
    return ReadSeconds(s, kMessageX, kMessageY, "Response time") >= 0;
}
// The mode-1 count with PUSH (waiting for a response), or without it (the run).
bool CountsWithPush(const Shot& s) {
    std::string text = ReadText(s, kMessageX, kMessageY);
    return text.size() == 18 && text.compare(4, 14, "          PUSH") == 0;
}

struct Mode {
    const char* name;
    bool frameCount;
};
void PrintTo(const Mode& mode, std::ostream* out) { *out << mode.name; }

class ProgramAllocations : public E2eTest, public ::testing::WithParamInterface<Mode> {
  protected:
    void SetUp() override {
        report_ = TestOutputDir() + "/allocations.txt";
        remove(report_.c_str());
        std::string launcher = std::string("env LD_PRELOAD=") + QUORLIN_ALLOC_COUNTER +
                               " QUORLIN_ALLOC_REPORT=" + report_;
        setenv("QUORLIN_E2E_LAUNCHER", launcher.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("QUORLIN_E2E_LAUNCHER");
        E2eTest::TearDown();
    }

    std::string report_;
};

}  // namespace

TEST_P(ProgramAllocations, FramesAndInputOnTheMainThreadAllocateNothing) {
    Shot first, s;
    WindowId w = Launch(kBare, &first);
    ASSERT_TRUE(w);
    if (GetParam().frameCount) {
        ASSERT_TRUE(PressKeys("Tab"));
        ASSERT_TRUE(WaitForShot(w, "mode1", 3000, CountsWithPush, &s));
    }

    ASSERT_EQ(kill(g_programPid, SIGUSR1), 0);
    if (!GetParam().frameCount) {
        // A whole trial: the wait, green, a key, the response held, a click
        // and a key during the hold.
        ASSERT_TRUE(WaitForShot(w, "green and PUSH", 2041 + 4000, IsPushFrame, &s));
        ASSERT_TRUE(PressKeys("space"));
        ASSERT_TRUE(WaitForShot(w, "the response", 3000, ShowsResponse, &s));
        ASSERT_TRUE(MouseDown(w, 100, 400));
        ASSERT_TRUE(MouseUp());
        ASSERT_TRUE(PressKeys("a"));
    } else {
        // A response, its run of 120 frames, and the count again.
        ASSERT_TRUE(PressKeys("space"));
        ASSERT_TRUE(WaitForShot(
            w, "the run of squares", 3000, [](const Shot& s) { return RowSquares(s) > 0; }, &s));
        ASSERT_TRUE(WaitForShot(w, "the count with PUSH again", 5000, CountsWithPush, &s));
        ASSERT_TRUE(MouseDown(w, 100, 400));
        ASSERT_TRUE(MouseUp());
    }
    ASSERT_TRUE(HoldsFor(
        w, "drawing", 300, [](const Shot&) { return true; }, &s));
    ASSERT_EQ(kill(g_programPid, SIGUSR2), 0);

    ASSERT_TRUE(PressKeys("Escape"));
    ASSERT_EQ(ExitCode(10000), 0);
    Report r = ReadReport(report_);
    ASSERT_GE(r.frames, 0) << "no report in " << report_;
    EXPECT_GT(r.frames, 1) << "the counted stretch saw no frames";
    EXPECT_EQ(r.programCalls, 0) << "heap calls by the program or its platform layer:\n"
                                 << r.programPlaces;
    printf("%s: %ld frames counted; main-thread heap calls by object:\n%s", GetParam().name,
           r.frames, r.objects.empty() ? "  none\n" : r.objects.c_str());
    printf("by the executable's call they came under:\n%s", r.under.c_str());
}

INSTANTIATE_TEST_SUITE_P(Modes, ProgramAllocations,
                         ::testing::Values(Mode{"ReactionTest", false}, Mode{"FrameCount", true}),
                         [](const ::testing::TestParamInfo<Mode>& info) {
                             return std::string(info.param.name);
                         });
