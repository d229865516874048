// Full screen and back as the program switches, under several window
// managers, on Xorg's dummy driver where 640 x 480 really becomes the
// display's mode: the popup covers the whole mode without a frame, and each
// way back ends with exactly the window of before. The manager of each row
// is started by the harness (window_managers.cpp), on the test's own display.
#include "layer_harness.h"
#include "manager_catch_up.h"
#include "window_managers.h"

// After the harness: Xlib's macros (None, Bool) clash with gtest's names.
#include <X11/Xlib.h>

namespace {

// How long the window is watched for what no request of its own orders: a
// manager's own leave of full screen (KWin's now and then, the dropping
// one's) comes on the manager's clock, and the late answer of a manager
// that answers no catch-up probe cannot be waited for.
const Uint32 kWatchMs = 300;
// How long a manager may take to answer the catch-up probe: at the start,
// idle, and then after the window's requests.
const int kIdleCatchUpMs = 2000;
const int kCatchUpMs = 5000;

struct ManagerRow {
    const char* name;  // the harness's manager (window_managers.cpp)
    // Why the row matters: what the manager did to the window.
    const char* why;
    bool tellsFrame = true;  // sets _NET_FRAME_EXTENTS (i3 draws one and tells none)
};

// The first two are installed for the tests, and the last ten are the
// tests' own quirky manager; the others run where they are.
const ManagerRow kManagers[] = {
    {"openbox", "the tests' own manager"},
    {"icewm",
     "keeps its frame on a framed window already covering the monitor that full screen fills"},
    {"fluxbox", "put the window back shifted by its frame"},
    {"xfwm4", "put the window back shifted by its frame"},
    {"metacity", "put the window back shifted by its frame now and then"},
    {"mutter", "takes an unframed window as large as the monitor for full screen"},
    {"i3", "tiles the window, tells no frame and answers no request with the rectangle asked for",
     false},
    {"kwin", "now and then puts a window that has just left full screen back into it"},
    {"busy",
     "tiles the window and, busy with the leave of full screen for a while (as Sway is), "
     "answers every request with the full-screen rectangle meanwhile",
     false},
    {"dropping",
     "takes the window out of full screen by itself a moment after it gave it (as KWin "
     "now and then does just after the mode changed)",
     false},
    {"stale",
     "sizes the full-screen window to the screen as it was before the mode change (as "
     "Blackbox and herbstluftwm do)",
     false},
    {"keeping",
     "sizes every full-screen window to the screen as it was at its start, asked again or "
     "not (as herbstluftwm, which keeps its monitors after a mode change)",
     false},
    {"late",
     "gives full screen the mode's size, then, after its answers paused, sizes the window "
     "to the screen as it was before the mode change (as Blackbox now and then does late)",
     false},
    {"losing",
     "unmaps the window when asked for full screen, keeps it in its normal state and "
     "answers no request to map it again (as pekwm now and then does)",
     false},
    {"vanishing",
     "gives full screen, then unmaps the window a moment later, keeps it in its normal state "
     "and answers no request to map it again (as pekwm now and then does)",
     false},
    {"mislaying",
     "gives full screen, then unmaps the window a moment later and marks it maximised in one "
     "go, which SDL reports as a minimise and a maximise, keeps it in its normal state and "
     "answers no request to map it again (as pekwm now and then does)",
     false},
    {"retiling",
     "keeps the screen it knew, as keeping, and lays out its window again a moment after "
     "each change of the screen's size, also one that the program has since taken from it "
     "(a manager whose layout pass lags behind)",
     false},
    {"nameless",
     "names itself nowhere and knows no full screen, but holds the root's substructure and "
     "frames the window with a title bar (as twm)",
     false},
};

void PrintTo(const ManagerRow& row, std::ostream* os) { *os << row.name; }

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

// The window as the server has it: its client area and its frame.
struct Placement {
    Rect client;
    Extents frame;
    bool operator==(const Placement& o) const { return client == o.client && frame == o.frame; }
};

std::ostream& operator<<(std::ostream& os, const Placement& p) {
    return os << "client " << p.client.width << "x" << p.client.height << " at " << p.client.x
              << "," << p.client.y << ", frame " << p.frame.left << "," << p.frame.right << ","
              << p.frame.top << "," << p.frame.bottom;
}

class FullscreenUnder : public LayerTest, public ::testing::WithParamInterface<ManagerRow> {
  protected:
    void SetUp() override {
        LayerTest::SetUp();
        std::string why = ModeSwitchingUnavailable();
        if (!why.empty()) GTEST_SKIP() << "no X server that switches modes here: " << why;
        const ManagerRow& row = GetParam();
        const WindowManager* manager = FindWindowManager(row.name);
        ASSERT_NE(manager, nullptr) << row.name << " is not among the harness's managers";
        why = WindowManagerUnavailable(*manager);
        if (!why.empty()) {
            GTEST_SKIP() << row.name << " cannot run here: " << why
                         << " (tools/install-deps.sh test)";
        }
        DisplayOptions options = kModeSwitchingXorg;
        options.windowManager = row.name;
        ASSERT_TRUE(UsePrivateDisplay(options));
        // Some list the probe's request and never answer it (Fluxbox):
        // asked once while idle, which way this one goes.
        x_ = XOpenDisplay(nullptr);
        ASSERT_NE(x_, nullptr);
        answersProbe_ =
            ManagerAnswersCatchUpProbe(x_) && WaitForManagerToCatchUp(x_, kIdleCatchUpMs);
        printf("%s %s\n", row.name,
               answersProbe_ ? "answers the catch-up probe"
                             : "answers no catch-up probe: watched for late answers instead");
    }

    void TearDown() override {
        if (x_) XCloseDisplay(x_);
        LayerTest::TearDown();
    }

    // Pumps the loop until the manager has answered every request sent so
    // far, and the layer's own answers to those: a late answer of the
    // manager comes before its answer to the probe. Where the manager
    // answers no probe, the window is watched a while instead.
    void PumpUntilManagerCaughtUp() {
        for (int pass = 0; pass < 2 && answersProbe_; ++pass) {
            DrainMessages();
            if (!WaitForManagerToCatchUp(x_, kCatchUpMs)) {
                // Fluxbox answered the idle probe on one run and none later: a
                // manager's answers are its own, not the program's to keep.
                printf("%s stopped answering the catch-up probe within %d ms: watched instead\n",
                       GetParam().name, kCatchUpMs);
                answersProbe_ = false;
            }
        }
        if (!answersProbe_) PumpUntil([] { return false; }, kWatchMs);
        DrainMessages();
    }

    Placement Now() const { return {OnServer(), FrameOnServer()}; }

    Display* x_ = nullptr;  // the test's own connection, for the probe
    bool answersProbe_ = false;
};

TEST_P(FullscreenUnder, PopupCoversTheModeAndEachWayBackIsTheWindowOfBefore) {
    SCOPED_TRACE(GetParam().why);
    HWND hwnd = Create();
    ASSERT_NE(hwnd, nullptr);
    Placement before = Now();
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
                Rect g = OnServer();
                return g.x == 0 && g.y == 0 && g.width == 640 && g.height == 480;
            },
            3000);
        EXPECT_TRUE(covers) << Now();
        EXPECT_EQ(LastReportedSize(), (Size{640, 480}));
        // Watched for a manager's own leave, which would take it out.
        PumpUntil([] { return false; }, kWatchMs);
        Rect held = OnServer();
        EXPECT_TRUE(held.x == 0 && held.y == 0 && held.width == 640 && held.height == 480)
            << "out of full screen a moment later: " << Now();
        EXPECT_TRUE(ShownOnServer()) << "off the screen a moment later: " << Now();
        EXPECT_EQ(ScreenSize(), (Size{640, 480})) << "the mode a moment later";
        EXPECT_EQ(LastReportedSize(), (Size{640, 480}));

        g_records.clear();
        ASSERT_EQ(ChangeDisplaySettingsA(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
        SetWindowLongA(hwnd, GWL_STYLE, kWindowedStyle);
        SetWindowPos(hwnd, HWND_TOP, 0, 0, 640, 480, 0);
        EXPECT_EQ(ScreenSize(), (Size{1280, 1024}));
        EXPECT_EQ(LastReportedSize(), client);
        // Past any late answer of the manager, which would move it.
        PumpUntilManagerCaughtUp();
        EXPECT_EQ(Now(), before);
        EXPECT_EQ(LastReportedSize(), client);
    }
}

INSTANTIATE_TEST_SUITE_P(Managers, FullscreenUnder, ::testing::ValuesIn(kManagers),
                         [](const ::testing::TestParamInfo<ManagerRow>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
