// Full screen and back as the program switches, under several window
// managers, on Xorg's dummy driver where 640 x 480 really becomes the
// display's mode: the popup covers the whole mode without a frame, and each
// way back ends with exactly the window of before. The manager of each row
// is started here, on the test's own display.
#include <sys/stat.h>

#include "layer_harness.h"

namespace {

struct ManagerRow {
    const char* name;
    std::vector<std::string> command;  // started with a fresh home
    // Why the row matters: what the manager did to the window.
    const char* why;
    bool tellsFrame = true;  // sets _NET_FRAME_EXTENTS (i3 draws one and tells none)
    // Names itself (_NET_SUPPORTING_WM_CHECK); one without EWMH is up once it
    // holds the root's substructure.
    bool announces = true;
};

// The first two are installed for the tests, and the last is the tests'
// own; the others run where they are.
const ManagerRow kManagers[] = {
    {"openbox", {"openbox", "--sm-disable"}, "the tests' own manager"},
    {"icewm",
     {"icewm"},
     "keeps its frame on a framed window already covering the monitor that full screen fills"},
    {"fluxbox", {"fluxbox"}, "put the window back shifted by its frame"},
    {"xfwm4", {"dbus-run-session", "--", "xfwm4"}, "put the window back shifted by its frame"},
    {"metacity",
     {"dbus-run-session", "--", "metacity", "--replace"},
     "put the window back shifted by its frame now and then"},
    {"mutter",
     {"dbus-run-session", "--", "mutter", "--x11", "--replace"},
     "takes an unframed window as large as the monitor for full screen"},
    {"i3",
     {"i3"},
     "tiles the window, tells no frame and answers no request with the rectangle asked for",
     false},
    {"kwin",
     {"dbus-run-session", "--", "kwin_x11"},
     "now and then puts a window that has just left full screen back into it"},
    {"busy",
     {QUIRKY_MANAGER, "busy-leave"},
     "tiles the window and, busy with the leave of full screen for a while (as Sway is), "
     "answers every request with the full-screen rectangle meanwhile",
     false},
    {"dropping",
     {QUIRKY_MANAGER, "drops-fullscreen"},
     "takes the window out of full screen by itself a moment after it gave it (as KWin "
     "now and then does just after the mode changed)",
     false},
    {"stale",
     {QUIRKY_MANAGER, "stale-screen"},
     "sizes the full-screen window to the screen as it was before the mode change (as "
     "Blackbox and herbstluftwm do)",
     false},
    {"keeping",
     {QUIRKY_MANAGER, "keeps-screen"},
     "sizes every full-screen window to the screen as it was at its start, asked again or "
     "not (as herbstluftwm, which keeps its monitors after a mode change)",
     false},
    {"losing",
     {QUIRKY_MANAGER, "loses-window"},
     "unmaps the window when asked for full screen, keeps it in its normal state and "
     "answers no request to map it again (as pekwm now and then does)",
     false},
    {"nameless",
     {QUIRKY_MANAGER, "no-ewmh"},
     "names itself nowhere and knows no full screen, but holds the root's substructure and "
     "frames the window with a title bar (as twm)",
     false,
     false},
};

void PrintTo(const ManagerRow& row, std::ostream* os) { *os << row.name; }

// The manager's own program, not its launcher.
const std::string& ProgramOf(const ManagerRow& row) {
    return row.command[0] == "dbus-run-session" ? row.command[2] : row.command[0];
}

std::string PathOf(const std::string& program) {
    if (program[0] == '/') return access(program.c_str(), X_OK) == 0 ? program : "";
    std::string path = getenv("PATH") ? getenv("PATH") : "";
    for (size_t at = 0; at <= path.size();) {
        size_t end = path.find(':', at);
        if (end == std::string::npos) end = path.size();
        std::string candidate = path.substr(at, end - at) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        at = end + 1;
    }
    return "";
}

DEVMODEA Mode640x480() {
    DEVMODEA mode;
    memset(&mode, 0, sizeof mode);
    mode.dmSize = 148;
    mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    mode.dmBitsPerPel = 32;
    mode.dmPelsWidth = 640;
    mode.dmPelsHeight = 480;
    return mode;
}

struct Rectangle {
    Geometry client;
    Extents frame;
};

std::ostream& operator<<(std::ostream& os, const Rectangle& r) {
    return os << "client " << r.client.width << "x" << r.client.height << " at " << r.client.x
              << "," << r.client.y << ", frame " << r.frame.left << "," << r.frame.right << ","
              << r.frame.top << "," << r.frame.bottom;
}

bool operator==(const Rectangle& a, const Rectangle& b) {
    return a.client.x == b.client.x && a.client.y == b.client.y &&
           a.client.width == b.client.width && a.client.height == b.client.height &&
           a.frame.left == b.frame.left && a.frame.right == b.frame.right &&
           a.frame.top == b.frame.top && a.frame.bottom == b.frame.bottom;
}

class FullscreenUnder : public LayerTest, public ::testing::WithParamInterface<ManagerRow> {
  protected:
    void SetUp() override {
        LayerTest::SetUp();
        std::string why = ModeSwitchingUnavailable();
        if (!why.empty()) GTEST_SKIP() << "no X server that switches modes here: " << why;
        const ManagerRow& row = GetParam();
        if (PathOf(ProgramOf(row)).empty()) {
            GTEST_SKIP() << row.name << " is not installed here (tools/install-deps.sh test)";
        }
        ASSERT_TRUE(UsePrivateDisplay(kModeSwitchingXorg));
        home_ = std::string("/tmp/quorlin-manager-home-") + std::to_string(getpid());
        mkdir(home_.c_str(), 0700);
        // Without a wallpaper tool Fluxbox pops a message at every mode change.
        mkdir((home_ + "/.fluxbox").c_str(), 0700);
        FILE* overlay = fopen((home_ + "/.fluxbox/overlay").c_str(), "w");
        if (overlay) {
            fputs("background: none\n", overlay);
            fclose(overlay);
        }
        // i3's own configuration binds Alt+Enter and starts a wizard.
        mkdir((home_ + "/.config").c_str(), 0700);
        mkdir((home_ + "/.config/i3").c_str(), 0700);
        FILE* i3 = fopen((home_ + "/.config/i3/config").c_str(), "w");
        if (i3) {
            fputs("# i3 config file (v4)\nfont pango:monospace 8\nbindsym Mod4+q kill\n", i3);
            fclose(i3);
        }
        // Its output goes to a file of its own: a bus daemon that outlives
        // the manager would otherwise hold the test runner's pipe open.
        ChildOptions options;
        options.logPath = home_ + "/manager.log";
        manager_ = StartProcess(
            row.command,
            ChildEnvironment({std::string("DISPLAY=") + getenv("DISPLAY"), "HOME=" + home_,
                              "XDG_CONFIG_HOME=" + home_ + "/.config"}),
            options);
        ASSERT_GT(manager_, 0);
        if (!row.announces) {
            ASSERT_TRUE(WaitForSubstructureHolder(getenv("DISPLAY"), manager_, 15000))
                << row.name << " did not take the root's substructure";
            return;
        }
        long long deadline = NowMs() + 15000;
        while (!WindowManagerRunning(getenv("DISPLAY")) && NowMs() < deadline) {
            ASSERT_TRUE(IsRunning(manager_)) << row.name << " ended at its start";
            usleep(20000);
        }
        ASSERT_TRUE(WindowManagerRunning(getenv("DISPLAY"))) << row.name << " did not start";
    }

    void TearDown() override {
        LinuxShutdownVideo();
        if (manager_ > 0) StopProcess(manager_, 2000);
        if (HasFailure())
            printf("%s's output:\n%s", GetParam().name, ReadFile(home_ + "/manager.log").c_str());
        if (!home_.empty()) RunTool({"rm", "-rf", home_}, {}, "/dev/null", 10000);
        LayerTest::TearDown();
    }

    Rectangle Now() const { return {OnServer(), FrameExtents(title_)}; }

    pid_t manager_ = -1;
    std::string home_;
};

TEST_P(FullscreenUnder, PopupCoversTheModeAndEachWayBackIsTheWindowOfBefore) {
    SCOPED_TRACE(GetParam().why);
    HWND hwnd = Create();
    ASSERT_NE(hwnd, nullptr);
    Rectangle before = Now();
    if (GetParam().tellsFrame) {
        ASSERT_GT(before.frame.top, 0) << "the manager frames the window";
    }
    Size client = LastReportedSize();
    ASSERT_EQ((Size{before.client.width, before.client.height}), client);

    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE("round trip " + std::to_string(round));
        g_records.clear();
        DEVMODEA mode = Mode640x480();
        ASSERT_EQ(ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
        SetWindowLongA(hwnd, GWL_STYLE, kPopupStyle);
        SetWindowPos(hwnd, HWND_TOP, 0, 0, 640, 480, 0);
        EXPECT_EQ(ScreenSize(), (Size{640, 480}));
        EXPECT_EQ(LastReportedSize(), (Size{640, 480})) << "the picture is laid out for it";
        // The manager's answer may follow the calls: the program draws on.
        // The client covering the whole mode leaves no room for a frame
        // (Mutter and metacity keep the window's extents while it is full
        // screen).
        bool covers = PumpUntil(
            [&] {
                Geometry g = OnServer();
                return g.x == 0 && g.y == 0 && g.width == 640 && g.height == 480;
            },
            3000);
        EXPECT_TRUE(covers) << Now();
        EXPECT_EQ(LastReportedSize(), (Size{640, 480}));
        // Given a moment in which a manager's own leave would take it out.
        PumpUntil([] { return false; }, 300);
        Geometry held = OnServer();
        EXPECT_TRUE(held.x == 0 && held.y == 0 && held.width == 640 && held.height == 480)
            << "out of full screen a moment later: " << Now();
        EXPECT_EQ(LastReportedSize(), (Size{640, 480}));

        g_records.clear();
        ASSERT_EQ(ChangeDisplaySettingsA(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
        SetWindowLongA(hwnd, GWL_STYLE, kWindowedStyle);
        SetWindowPos(hwnd, HWND_TOP, 0, 0, 640, 480, 0);
        EXPECT_EQ(ScreenSize(), (Size{1280, 1024}));
        EXPECT_EQ(LastReportedSize(), client);
        // Given a moment in which a late answer of the manager would move it.
        PumpUntil([] { return false; }, 300);
        EXPECT_EQ(Now(), before);
        EXPECT_EQ(LastReportedSize(), client);
    }
}

INSTANTIATE_TEST_SUITE_P(Managers, FullscreenUnder, ::testing::ValuesIn(kManagers),
                         [](const ::testing::TestParamInfo<ManagerRow>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
