// The full-screen display mode: the program's 640 x 480, 32-bit request on a
// display that does not offer it (the shared 1024 x 768 Xvfb) and on displays
// that do (a private Xvfb with RandR's extra mode), with and without a window
// manager, and the desktop mode given back.
#include "layer_harness.h"
#include "randr_mode.h"
#include "x11_window.h"

namespace {

DEVMODEA ModeRecord(DWORD width, DWORD height, DWORD bits, DWORD fields) {
    DEVMODEA mode;
    memset(&mode, 0, sizeof mode);
    mode.dmSize = 148;
    mode.dmFields = fields;
    mode.dmBitsPerPel = bits;
    mode.dmPelsWidth = width;
    mode.dmPelsHeight = height;
    return mode;
}

const DWORD kAllFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;

// What the program does on entering full screen, after the mode change.
void BecomePopup(HWND hwnd) {
    SetWindowLongA(hwnd, GWL_STYLE, kPopupStyle);
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 640, 480, 0);
}

// And on leaving it.
void BecomeWindow(HWND hwnd) {
    ChangeDisplaySettingsA(nullptr, 0);
    SetWindowLongA(hwnd, GWL_STYLE, kWindowedStyle);
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 640, 480, 0);
}

class DisplayMode : public LayerTest {};

TEST_F(DisplayMode, NotOfferedChangesNothingAndThePopupCoversTheTopLeft) {
    ASSERT_EQ(ScreenSize(), (Size{1024, 768})) << "the shared display has no 640 x 480 mode";
    HWND hwnd = Create();
    ASSERT_NE(hwnd, nullptr);
    SetWindowPos(hwnd, HWND_TOP, 100, 100, 500, 400, 0);  // as the user may leave it
    g_records.clear();

    DEVMODEA mode = ModeRecord(640, 480, 32, kAllFields);
    EXPECT_EQ(ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN), DISP_CHANGE_BADMODE);
    EXPECT_TRUE(g_records.empty());
    EXPECT_EQ(ScreenSize(), (Size{1024, 768}));
    EXPECT_FALSE(SDL_GetWindowFlags(g_window.sdl) & SDL_WINDOW_FULLSCREEN);

    BecomePopup(hwnd);
    EXPECT_EQ(ReportedSizes(), (std::vector<Size>{{640, 480}}));
    Rect g = OnServer();
    EXPECT_EQ(g.x, 0);
    EXPECT_EQ(g.y, 0);
    EXPECT_EQ((Size{g.width, g.height}), (Size{640, 480}));
    EXPECT_TRUE(SDL_GetWindowFlags(g_window.sdl) & SDL_WINDOW_BORDERLESS);

    EXPECT_EQ(ChangeDisplaySettingsA(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(ScreenSize(), (Size{1024, 768}));
}

// A private display whose RandR offers 640 x 480 beside its 1024 x 768.
class OfferedMode : public LayerTest {
  protected:
    void SetUp() override {
        LayerTest::SetUp();
        ASSERT_TRUE(UsePrivateDisplay(kXvfbWith640x480));
    }
};

TEST_F(OfferedMode, OnlyARequestThatMatchesAModeSwitches) {
    ASSERT_NE(Create(), nullptr);
    struct {
        const char* what;
        DEVMODEA mode;
        LONG result;
        Size screen;
    } const cases[] = {
        {"640 x 480 x 32",
         ModeRecord(640, 480, 32, kAllFields),
         DISP_CHANGE_SUCCESSFUL,
         {640, 480}},
        {"640 x 480 at 16 bits",
         ModeRecord(640, 480, 16, kAllFields),
         DISP_CHANGE_BADMODE,
         {1024, 768}},
        {"800 x 600 x 32", ModeRecord(800, 600, 32, kAllFields), DISP_CHANGE_BADMODE, {1024, 768}},
        {"640 x 480, any depth",
         ModeRecord(640, 480, 16, DM_PELSWIDTH | DM_PELSHEIGHT),
         DISP_CHANGE_SUCCESSFUL,
         {640, 480}},
        {"the desktop's own 1024 x 768 x 32",
         ModeRecord(1024, 768, 32, kAllFields),
         DISP_CHANGE_SUCCESSFUL,
         {1024, 768}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DEVMODEA mode = c.mode;
        EXPECT_EQ(ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN), c.result);
        EXPECT_EQ(ScreenSize(), c.screen);
        EXPECT_EQ(ChangeDisplaySettingsA(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
        EXPECT_EQ(ScreenSize(), (Size{1024, 768}));
    }
}

TEST_F(OfferedMode, SwitchesThePrimaryDisplayAndBack) {
    HWND hwnd = Create();
    ASSERT_NE(hwnd, nullptr);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        DEVMODEA mode = ModeRecord(640, 480, 32, kAllFields);
        EXPECT_EQ(ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
        EXPECT_EQ(ScreenSize(), (Size{640, 480}));
        EXPECT_FALSE(SDL_GetWindowFlags(g_window.sdl) & SDL_WINDOW_FULLSCREEN)
            << "the mode alone: without a manager the window needs nothing more";
        BecomePopup(hwnd);
        EXPECT_EQ(ScreenSize(), (Size{640, 480}));
        Rect g = OnServer();
        EXPECT_EQ(g.x, 0);
        EXPECT_EQ(g.y, 0);
        EXPECT_EQ((Size{g.width, g.height}), (Size{640, 480}));

        BecomeWindow(hwnd);
        EXPECT_EQ(ScreenSize(), (Size{1024, 768}));
        g = OnServer();
        EXPECT_EQ(g.x, 0);
        EXPECT_EQ(g.y, 0);
        EXPECT_EQ((Size{g.width, g.height}), (Size{640, 480}));
        EXPECT_FALSE(SDL_GetWindowFlags(g_window.sdl) & SDL_WINDOW_BORDERLESS);
    }
    EXPECT_EQ(LastReportedSize(), (Size{640, 480}));

    // Back to the desktop with the popup's style still in force: the window
    // is the popup again, not the window that went into full screen.
    DEVMODEA mode = ModeRecord(640, 480, 32, kAllFields);
    ASSERT_EQ(ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
    BecomePopup(hwnd);
    EXPECT_EQ(ChangeDisplaySettingsA(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
    DrainMessages();  // the style in force reaches the window out of full screen
    Uint32 flags = SDL_GetWindowFlags(g_window.sdl);
    EXPECT_TRUE(flags & SDL_WINDOW_BORDERLESS);
    EXPECT_FALSE(flags & SDL_WINDOW_RESIZABLE);
}

// The child switches and ends without switching back.
void SwitchAndEnd(const char* title) {
    // The fixture's class came along with the fork.
    HWND hwnd = CreateWindowExA(0, kTestClass, title, kWindowedStyle, 0, 0, 640, 480, nullptr,
                                nullptr, LinuxInstance(), nullptr);
    DEVMODEA mode = ModeRecord(640, 480, 32, kAllFields);
    bool switched = hwnd &&
                    ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN) == DISP_CHANGE_SUCCESSFUL &&
                    ScreenSize() == (Size{640, 480});
    exit(switched ? 0 : 1);
}

TEST_F(OfferedMode, TheEndOfTheProcessGivesTheDesktopModeBack) {
    // The child is forked here, so it opens its window on this test's display.
    EXPECT_EXIT(SwitchAndEnd(title_.c_str()), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(ScreenSize(), (Size{1024, 768}));
}

// The same with openbox: the windowed client area grows to the whole mode
// and shrinks back, each time before the call returns.
class OfferedModeWithManager : public LayerTest {
  protected:
    void SetUp() override {
        LayerTest::SetUp();
        ASSERT_TRUE(UsePrivateDisplay(kXvfbWith640x480UnderOpenbox));
    }
};

TEST_F(OfferedModeWithManager, SizeComesBackInsideTheSwitch) {
    HWND hwnd = Create();
    ASSERT_NE(hwnd, nullptr);
    Size client = LastReportedSize();
    ASSERT_LT(client.height, 480) << "openbox frames the window";

    g_records.clear();
    DEVMODEA mode = ModeRecord(640, 480, 32, kAllFields);
    EXPECT_EQ(ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(ReportedSizes(), (std::vector<Size>{{640, 480}}));
    BecomePopup(hwnd);
    EXPECT_EQ(ReportedSizes(), (std::vector<Size>{{640, 480}}));
    EXPECT_EQ(ScreenSize(), (Size{640, 480}));

    g_records.clear();
    BecomeWindow(hwnd);
    EXPECT_EQ(LastReportedSize(), client);
    EXPECT_EQ(ScreenSize(), (Size{1024, 768}));
    Extents frame = FrameOnServer();
    Rect g = OnServer();
    EXPECT_EQ(g.x, frame.left);
    EXPECT_EQ(g.y, frame.top);
    EXPECT_EQ((Size{g.width, g.height}), client);
}

// openbox on a display without the mode: the popup on the unchanged desktop.
class NoModeWithManager : public LayerTest {
  protected:
    void SetUp() override {
        LayerTest::SetUp();
        ASSERT_TRUE(UsePrivateDisplay(kXvfbUnderOpenbox));
    }
};

TEST_F(NoModeWithManager, PopupOnTheDesktopAndBackToTheFramedWindow) {
    HWND hwnd = Create();
    ASSERT_NE(hwnd, nullptr);
    Size client = LastReportedSize();
    g_records.clear();
    DEVMODEA mode = ModeRecord(640, 480, 32, kAllFields);
    EXPECT_EQ(ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN), DISP_CHANGE_BADMODE);
    BecomePopup(hwnd);
    EXPECT_EQ(ReportedSizes(), (std::vector<Size>{{640, 480}}));
    EXPECT_EQ(ScreenSize(), (Size{1024, 768}));
    Rect g = OnServer();
    EXPECT_EQ(g.x, 0);
    EXPECT_EQ(g.y, 0);

    BecomeWindow(hwnd);
    EXPECT_EQ(LastReportedSize(), client);
}

// XWayland emulates a mode for the client that sets it and marks the
// client's window with the emulated monitor's rectangle; a manager that
// ignores the mark gives the whole output, and the switch then takes that
// at once. Here another client puts the mark on, as XWayland does.
TEST_F(DisplayMode, XWaylandsMarkOfAnEmulatedModeIsSeen) {
    ASSERT_NE(Create(), nullptr);
    EXPECT_FALSE(LinuxRandrModeEmulated(g_window.sdl)) << "an X server of its own emulates nothing";
    // The window's own id, not a search by name, which fails when another
    // test's window on the shared display goes during the walk.
    Window xwindow = 0;
    ASSERT_TRUE(LinuxX11WindowOf(g_window.sdl, nullptr, &xwindow));
    std::string id = std::to_string(xwindow);
    ToolOutput({"xprop", "-id", id, "-f", "_XWAYLAND_RANDR_EMU_MONITOR_RECTS", "32c", "-set",
                "_XWAYLAND_RANDR_EMU_MONITOR_RECTS", "0,0,640,480"});
    EXPECT_TRUE(LinuxRandrModeEmulated(g_window.sdl));
}

}  // namespace
