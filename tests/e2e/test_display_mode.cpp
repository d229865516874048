// The desktop gets its display mode back however the program ends after
// Alt+Enter, on an X server that really switches modes (Xorg's dummy
// driver: a 1280x1024 desktop that offers 640x480): the quit requests, the
// signals that end it the orderly way, and the endings that nothing in the
// process can catch (SIGKILL, its X connection killed), after which the
// display-mode guardian restores the mode.
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <string>

#include "e2e_fixture.h"
#include "mode_and_guardian.h"

namespace {

const Rect kDesktop = {0, 0, 1280, 1024};
const Rect kFullScreen = {0, 0, 640, 480};
const int kSwitchMs = 5000;   // Alt+Enter to the new mode
const int kRestoreMs = 3000;  // the end of the program to the desktop's mode
const int kAnyCode = -1;

bool WaitForMode(const Rect& mode, int timeoutMs) {
    long long deadline = NowMs() + timeoutMs;
    for (;;) {
        if (PrimaryMode() == mode && RootArea(g_xdisplay).width == mode.width &&
            RootArea(g_xdisplay).height == mode.height) {
            return true;
        }
        if (NowMs() >= deadline) return false;
        usleep(10000);
    }
}

bool WaitForGuardians(int count, int timeoutMs) {
    long long deadline = NowMs() + timeoutMs;
    while (CountGuardians() != count) {
        if (NowMs() >= deadline) return false;
        usleep(10000);
    }
    return true;
}

bool Signal(int sig) { return g_programPid > 0 && kill(g_programPid, sig) == 0; }

struct Ending {
    const char* name;
    bool windowManager;
    bool (*end)(WindowId w);
    int exitCode;  // kAnyCode: not this test's concern
};

void PrintTo(const Ending& ending, std::ostream* os) { *os << ending.name; }

const Ending kEndings[] = {
    {"Escape", false, [](WindowId) { return PressKeys("Escape"); }, 0},
    {"OpenboxAltF4", true, [](WindowId) { return PressKeys("alt+F4"); }, 0},
    {"CloseRequest", false, SendDeleteWindow, 0},
    {"Sigint", false, [](WindowId) { return Signal(SIGINT); }, 0},
    {"Sigterm", false, [](WindowId) { return Signal(SIGTERM); }, 0},
    {"Sighup", false, [](WindowId) { return Signal(SIGHUP); }, 0},
    {"Sigquit", false, [](WindowId) { return Signal(SIGQUIT); }, 0},
    {"Sigkill", false, [](WindowId) { return Signal(SIGKILL); }, 128 + SIGKILL},
    {"ConnectionKilled", false, KillClient, kAnyCode},
};

class ModeSwitchTest : public E2eTest {
  protected:
    void SetUp() override {
        std::string why = ModeSwitchingUnavailable();
        if (!why.empty()) GTEST_SKIP() << "no X server that switches modes here: " << why;
    }

    // The program on the mode-switching server, switched to full screen.
    WindowId LaunchFullScreen(bool windowManager) {
        WindowId w =
            Launch(windowManager ? kModeSwitchingXorgUnderOpenbox : kModeSwitchingXorg, nullptr);
        if (!w) return 0;
        if (!WaitForMode(kDesktop, kSwitchMs)) {
            ADD_FAILURE() << "the server starts in " << DescribeMode();
            return 0;
        }
        if (!PressKeys("alt+Return") || !WaitForMode(kFullScreen, kSwitchMs)) {
            ADD_FAILURE() << "Alt+Enter left the display in " << DescribeMode();
            return 0;
        }
        // The mode is in force before the switch returns; the program is
        // through with it once it takes the next key.
        return SwitchReturned(w, "mode1") ? w : 0;
    }

    // Tab is taken once the switch in progress has returned: the mode text
    // then shows the new test mode.
    bool SwitchReturned(WindowId w, const char* modeText) {
        Shot shot;
        return PressKeys("Tab") &&
               WaitForShot(
                   w, modeText, kSwitchMs,
                   [modeText](const Shot& s) { return TextIs(s, kModeX, kModeY, modeText); },
                   &shot);
    }
};

class ModeEnding : public ModeSwitchTest, public ::testing::WithParamInterface<Ending> {};

}  // namespace

TEST_P(ModeEnding, GivesTheDesktopItsModeBack) {
    const Ending& ending = GetParam();
    WindowId w = LaunchFullScreen(ending.windowManager);
    ASSERT_TRUE(w);
    ASSERT_TRUE(ending.end(w));
    int code = ExitCode(10000);
    if (ending.exitCode != kAnyCode) {
        EXPECT_EQ(code, ending.exitCode);
    }
    EXPECT_TRUE(WaitForMode(kDesktop, kRestoreMs)) << "the display stayed in " << DescribeMode();
    // The guardian ends with the program, with or without work to do.
    EXPECT_TRUE(WaitForGuardians(0, kRestoreMs)) << CountGuardians() << " guardians still run";
}

INSTANTIATE_TEST_SUITE_P(Endings, ModeEnding, ::testing::ValuesIn(kEndings),
                         [](const ::testing::TestParamInfo<Ending>& info) {
                             return std::string(info.param.name);
                         });

// Alt+Enter there and back, the desktop's mode changed meanwhile, and
// Alt+Enter again: still one guardian, holding what the desktop had last.
// It keeps nothing of the program's open: not the terminal, not a pipe.
TEST_F(ModeSwitchTest, OneGuardianHoldsTheLatestDesktopModeAndNothingOfTheProgram) {
    ASSERT_TRUE(LaunchFullScreen(false));
    ASSERT_TRUE(WaitForGuardians(1, kRestoreMs)) << CountGuardians() << " guardians";
    ASSERT_TRUE(PressKeys("alt+Return"));
    ASSERT_TRUE(WaitForMode(kDesktop, kSwitchMs)) << "back: " << DescribeMode();
    ASSERT_EQ(
        RunTool({"xrandr", "-s", "800x600"}, DisplayEnvironment(), TestOutputDir() + "/xrandr.log"),
        0);
    const Rect desktop = {0, 0, 800, 600};
    ASSERT_TRUE(WaitForMode(desktop, kSwitchMs)) << DescribeMode();
    ASSERT_TRUE(PressKeys("alt+Return"));
    ASSERT_TRUE(WaitForMode(kFullScreen, kSwitchMs)) << "again: " << DescribeMode();
    EXPECT_EQ(CountGuardians(), 1);

    std::vector<pid_t> guardians = GuardianPids();
    ASSERT_EQ(guardians.size(), 1u);
    int sockets = 0;
    for (const auto& fd : OpenDescriptors(guardians[0])) {
        if (fd.first <= 2) {
            EXPECT_EQ(fd.second, "/dev/null") << "descriptor " << fd.first;
        } else if (fd.second.compare(0, 7, "socket:") == 0) {
            ++sockets;
        } else {
            ADD_FAILURE() << "the guardian holds descriptor " << fd.first << ": " << fd.second;
        }
    }
    EXPECT_EQ(sockets, 2) << "its end of the program's socket and its X connection";

    ASSERT_TRUE(Signal(SIGKILL));
    EXPECT_EQ(ExitCode(10000), 128 + SIGKILL);
    EXPECT_TRUE(WaitForMode(desktop, kRestoreMs)) << "the display is in " << DescribeMode();
    EXPECT_TRUE(WaitForGuardians(0, kRestoreMs));
}

// Out of full screen the mode is the desktop's own again: a change that the
// user makes to it then stays, however the program ends afterwards.
TEST_F(ModeSwitchTest, BackFromFullScreenTheGuardianLeavesTheDesktopAlone) {
    WindowId w = LaunchFullScreen(false);
    ASSERT_TRUE(w);
    ASSERT_TRUE(PressKeys("alt+Return"));
    ASSERT_TRUE(WaitForMode(kDesktop, kSwitchMs)) << "back: " << DescribeMode();
    ASSERT_TRUE(SwitchReturned(w, "mode0"));
    ASSERT_EQ(
        RunTool({"xrandr", "-s", "800x600"}, DisplayEnvironment(), TestOutputDir() + "/xrandr.log"),
        0);
    const Rect desktop = {0, 0, 800, 600};
    ASSERT_TRUE(WaitForMode(desktop, kSwitchMs)) << DescribeMode();
    ASSERT_TRUE(Signal(SIGKILL));
    EXPECT_EQ(ExitCode(10000), 128 + SIGKILL);
    // Whatever the guardian does, it has done once it has ended.
    ASSERT_TRUE(WaitForGuardians(0, kRestoreMs)) << CountGuardians() << " guardians still run";
    EXPECT_TRUE(PrimaryMode() == desktop) << "the display is in " << DescribeMode();
}

namespace {

// Two instances on one desktop, both in full screen, then ended one after
// the other: the second learns the desktop's own mode from the first rather
// than take the first's 640x480 for it, whichever ends first and however.
struct TwoInstances {
    const char* name;
    bool windowManager;
    bool firstEndsFirst;  // the first to go full screen
    int signal;           // SIGTERM ends it the orderly way; SIGKILL leaves it to the guardian
};

void PrintTo(const TwoInstances& t, std::ostream* os) { *os << t.name; }

const TwoInstances kTwoInstances[] = {
    {"FirstEndsFirst", false, true, SIGTERM},
    {"LastEndsFirst", false, false, SIGTERM},
    {"FirstKilledFirst", false, true, SIGKILL},
    {"LastKilledFirst", false, false, SIGKILL},
    {"OpenboxFirstEndsFirst", true, true, SIGTERM},
    {"OpenboxLastEndsFirst", true, false, SIGTERM},
    {"OpenboxFirstKilledFirst", true, true, SIGKILL},
    {"OpenboxLastKilledFirst", true, false, SIGKILL},
};

class TwoInstancesTest : public ModeSwitchTest, public ::testing::WithParamInterface<TwoInstances> {
  protected:
    void TearDown() override {
        if (other_ > 0) StopProcess(other_, 3000);
        ModeSwitchTest::TearDown();
    }

    // Ends pid with the row's signal; its exit code.
    int End(pid_t pid, int sig) {
        int code = -1;
        if (kill(pid, sig) != 0 || !WaitForExit(pid, 10000, &code)) return -1;
        return code;
    }

    pid_t other_ = -1;  // the instance that g_programPid does not name
};

}  // namespace

TEST_P(TwoInstancesTest, LeaveTheDesktopInItsOwnMode) {
    const TwoInstances& row = GetParam();
    ASSERT_TRUE(LaunchFullScreen(row.windowManager));
    pid_t first = g_programPid;
    ASSERT_TRUE(WaitForGuardians(1, kRestoreMs)) << CountGuardians() << " guardians";
    ASSERT_TRUE(StartProgram());
    pid_t second = g_programPid;
    other_ = first;
    WindowId w = WaitForWindowOf(second, kProgramTitle, StartupTimeoutMs());
    ASSERT_TRUE(w) << "no window of the second instance";
    Shot shot;
    ASSERT_TRUE(WaitForShot(
        w, "the second instance's first frame", StartupTimeoutMs(),
        [](const Shot& s) { return SquareIs(s, kRed) && TextIs(s, kModeX, kModeY, "mode0"); },
        &shot));
    // It has the keyboard, as any window that has just been shown.
    ASSERT_TRUE(PressKeys("alt+Return"));
    ASSERT_TRUE(WaitForGuardians(2, kSwitchMs)) << CountGuardians() << " guardians";
    ASSERT_TRUE(SwitchReturned(w, "mode1"));
    ASSERT_TRUE(WaitForMode(kFullScreen, kSwitchMs)) << DescribeMode();

    pid_t early = row.firstEndsFirst ? first : second;
    pid_t late = row.firstEndsFirst ? second : first;
    int expected = row.signal == SIGKILL ? 128 + SIGKILL : 0;
    other_ = late;
    EXPECT_EQ(End(early, row.signal), expected);
    ASSERT_TRUE(WaitForGuardians(1, kRestoreMs)) << CountGuardians() << " guardians";
    g_programPid = late;
    other_ = -1;
    EXPECT_EQ(End(late, row.signal), expected);
    g_programPid = -1;
    EXPECT_TRUE(WaitForMode(kDesktop, kRestoreMs)) << "the display stayed in " << DescribeMode();
    EXPECT_TRUE(WaitForGuardians(0, kRestoreMs)) << CountGuardians() << " guardians still run";
}

INSTANTIATE_TEST_SUITE_P(Orders, TwoInstancesTest, ::testing::ValuesIn(kTwoInstances),
                         [](const ::testing::TestParamInfo<TwoInstances>& info) {
                             return std::string(info.param.name);
                         });
