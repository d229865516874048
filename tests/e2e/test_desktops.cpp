// The program on the desktops people run it on, one row per desktop: a bare
// X server, the X11 window managers, and XWayland under a Wayland
// compositor. On each, as a user meets it: the first frame, keys reaching
// the window with no focus given and the pointer where the server left it,
// Alt+Enter into full screen and back three times to exactly the rectangle
// from before, and the desktop's own close ending the program with exit
// code 0. What a desktop cannot do is said in the output and recorded in
// the test's properties.
#include "e2e_fixture.h"
#include "mode_and_guardian.h"
#include "window_managers.h"

// After gtest: Xlib's macros (None, Bool) clash with its names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdio.h>

#include <string>

namespace {

const Rect kOrigin640x480 = {0, 0, 640, 480};
const int kRoundTrips = 3;
// From a key to what it changes on the screen: generous, since a manager's
// answer comes when the loaded machine lets it; the times seen are printed.
const int kSwitchMs = 10000;

// What a desktop does, named in its row (or-ed together; 0: none).
enum DesktopTrait : unsigned {
    // The manager puts the window where the program asks (the frame at
    // 0, 0); a tiling manager or a compositor with its own placement puts it
    // elsewhere, and there the rectangle from before is the one it chose.
    kKeepsPlacement = 1u << 0,
    // The pointer starts outside the window: keys reach it only where the
    // window has the focus, none following the pointer.
    kPointerOutside = 1u << 1,
    // What the desktop does otherwise than Windows, said in the output and
    // the test's properties, and checked as it is:
    // - it gives the keyboard to no window (a headless Weston): the keys go
    //   where the pointer is, so the test puts the pointer on the window,
    //   as a person there has to;
    kKeysFollowPointerOnly = 1u << 2,
    // - on each leave of full screen it puts the window where it chooses,
    //   whatever position is asked for (Weston: 32 px up and left of where
    //   it was): the size comes back, the place is the manager's;
    kPlacesOnLeave = 1u << 3,
    // The test packages do not bring the manager (a whole desktop's worth
    // of packages): where it is missing the row is skipped, saying so and
    // naming the package.
    kOptional = 1u << 4,
    // Its compositor stops repainting the screen after the mode changes on
    // the virtual Xorg (Mutter: Clutter's "Can't update stage views ...
    // needs an allocation"), while the window draws on: its pictures are
    // read from the window's own contents.
    kCompositorStalls = 1u << 5,
};

struct Desktop {
    Desktop(const char* name, const DisplayOptions& display, unsigned traits)
        : name(name),
          display(display),
          keepsPlacement(traits & kKeepsPlacement),
          pointerOutside(traits & kPointerOutside),
          keysFollowPointerOnly(traits & kKeysFollowPointerOnly),
          placesOnLeave(traits & kPlacesOnLeave),
          optional(traits & kOptional),
          compositorStalls(traits & kCompositorStalls) {}
    const char* name;
    DisplayOptions display;
    bool keepsPlacement, pointerOutside, keysFollowPointerOnly, placesOnLeave, optional,
        compositorStalls;
};

void PrintTo(const Desktop& desktop, std::ostream* os) { *os << desktop.name; }

const Desktop kDesktops[] = {
    // The pointer starts at the centre of the 1280x1024 screen, outside
    // the window: the keys reach it only where it has taken the focus.
    {"NoManager", {DisplayServer::kXorgDummy}, kKeepsPlacement | kPointerOutside},
    {"openbox", {DisplayServer::kXorgDummy, "openbox"}, kKeepsPlacement | kPointerOutside},
    {"i3", {DisplayServer::kXorgDummy, "i3"}, 0},
    {"icewm", {DisplayServer::kXorgDummy, "icewm"}, kKeepsPlacement | kPointerOutside},
    {"xfwm4", {DisplayServer::kXorgDummy, "xfwm4"}, kKeepsPlacement | kPointerOutside},
    {"metacity", {DisplayServer::kXorgDummy, "metacity"}, kKeepsPlacement | kPointerOutside},
    {"fluxbox", {DisplayServer::kXorgDummy, "fluxbox"}, kKeepsPlacement | kPointerOutside},
    {"kwin", {DisplayServer::kXorgDummy, "kwin"}, kKeepsPlacement | kPointerOutside | kOptional},
    {"mutter",
     {DisplayServer::kXorgDummy, "mutter"},
     kKeepsPlacement | kPointerOutside | kOptional | kCompositorStalls},
    // Now and then loses the window (unmapped in its normal state) when
    // full screen is asked of it. It tells no frame (no _NET_FRAME_EXTENTS),
    // and on a leave of full screen now and then maximises the window by
    // itself after it has been placed, which puts the frame's corner at
    // 0, 0: the size comes back, the place is the manager's.
    {"pekwm", {DisplayServer::kXorgDummy, "pekwm"}, kPointerOutside | kPlacesOnLeave},
    // Sizes the full-screen window to the screen of before the mode change.
    // It tells no frame (no _NET_FRAME_EXTENTS) and frames the window only
    // a moment after it is mapped: the first place has the client at the
    // corner asked for, each leave of full screen the frame there. The size
    // comes back, the place is the manager's.
    {"blackbox", {DisplayServer::kXorgDummy, "blackbox"}, kPointerOutside | kPlacesOnLeave},
    // ICCCM alone: no EWMH, no check window, no full screen of its own. It
    // tells no frame, and frames the window at the first map a moment after
    // the program placed it (now its border's corner at 0, 0, now its
    // client's): the size comes back, the place is the manager's.
    {"twm", {DisplayServer::kXorgDummy, "twm"}, kPointerOutside | kPlacesOnLeave},
    // Tiles the window over the whole monitor (the pointer at the centre is
    // on it) and keeps the monitor it knew before a mode change: full screen
    // there covers the old screen. It tells frames of no width.
    {"herbstluftwm", {DisplayServer::kXorgDummy, "herbstluftwm"}, 0},
    // Weston's XWayland: its own X window manager centres the window and
    // lists no _NET_CLOSE_WINDOW (its close is WM_DELETE_WINDOW).
    {"weston", {DisplayServer::kWestonXwayland}, kKeysFollowPointerOnly | kPlacesOnLeave},
};

struct Placement {
    Rect outer, client;
};

bool SamePlacement(const Placement& a, const Placement& b) {
    return a.outer == b.outer && a.client == b.client;
}

std::string Describe(const Placement& p) {
    return "frame " + Describe(p.outer) + ", client " + Describe(p.client);
}

// The whole root is 640x480 and the CRTC shows it: the mode really changed.
bool InMode640x480() {
    return PrimaryMode() == kOrigin640x480 && RootArea(g_xdisplay) == kOrigin640x480;
}

// The trial drawn for a client of the shot's size: the mode line in its
// place and the square centred in it.
bool DrawsTheTrial(const Shot& s) {
    return TextIs(s, kModeX, kModeY, "mode0") && (SquareIs(s, kRed) || SquareIs(s, kGreen));
}

class Desktops : public E2eTest, public ::testing::WithParamInterface<Desktop> {
  protected:
    void SetUp() override {
        const Desktop& d = GetParam();
        std::string why = ServerUnavailable(d.display.server);
        const WindowManager* manager = FindWindowManager(d.display.windowManager);
        if (why.empty() && manager) why = WindowManagerUnavailable(*manager);
        if (!why.empty() && d.optional) {
            printf("%s: NOT INSTALLED, row skipped: %s\n", d.name, why.c_str());
            RecordProperty("not_installed", why);
            GTEST_SKIP() << d.name << " is not installed here: " << why;
        }
        if (d.compositorStalls) {
            Note("picture",
                 "read from the window itself: the compositor stops repainting the "
                 "screen after a mode change here");
            CaptureWindowContents(true);
        }
        // Said, not skipped: tools/install-deps.sh test installs them all.
        ASSERT_TRUE(why.empty()) << d.name << " cannot run here: " << why;
    }

    void TearDown() override {
        CaptureWindowContents(false);
        E2eTest::TearDown();
    }

    // Records a figure of this desktop in the test's properties and prints it.
    void Note(const char* key, const std::string& value) {
        printf("%s: %s = %s\n", GetParam().name, key, value.c_str());
        RecordProperty(key, value);
    }

    Placement Now(WindowId w) { return Placement{OuterRect(w), ClientArea(g_xdisplay, w)}; }

    // Where the desktop gives the keyboard to no window, a person moves the
    // pointer onto it before typing.
    void PutPointerOn(WindowId w) {
        bool over = PointerOver(w);
        Note("keys", std::string("the desktop gives no window the keyboard: they follow the "
                                 "pointer, ") +
                         (over ? "which is on the window" : "put on the window"));
        if (over) return;
        Rect c = ClientArea(g_xdisplay, w);
        ASSERT_TRUE(MovePointer(w, c.width / 2, c.height / 2));
    }

    // Tab flips the mode line: the key reached the window.
    bool TabReaches(WindowId w, const char* mode) {
        Shot s;
        return PressKeys("Tab") &&
               WaitForShot(
                   w, mode, kSwitchMs,
                   [mode](const Shot& s) { return TextIs(s, kModeX, kModeY, mode); }, &s);
    }
};

}  // namespace

TEST_P(Desktops, FirstFrameKeysThreeRoundTripsAndTheDesktopsClose) {
    const Desktop& desktop = GetParam();
    const bool modeSwitching = desktop.display.server == DisplayServer::kXorgDummy;
    ASSERT_TRUE(StartSession(desktop.display));
    Rect screen = RootArea(g_xdisplay);
    ASSERT_TRUE(StartProgram());
    WindowId w = WaitForTitledWindow(g_xdisplay, kProgramTitle, StartupTimeoutMs(), g_programPid);
    ASSERT_TRUE(w) << "no window; screen: " << SaveScreen("no-window");
    long long shown = NowMs();
    Shot first;
    ASSERT_TRUE(WaitForShot(
        w, "the first frame: mode0 and the red square", StartupTimeoutMs(),
        [](const Shot& s) { return SquareIs(s, kRed) && TextIs(s, kModeX, kModeY, "mode0"); },
        &first));
    Note("first_frame_after_map_ms", std::to_string(first.timeMs - shown));
    // The program's one window is a top-level window, transient for nothing:
    // a tiling manager floats a transient one as a dialog.
    Window transientFor = 0;
    EXPECT_FALSE(XGetTransientForHint(g_xdisplay, w, &transientFor))
        << "WM_TRANSIENT_FOR names " << transientFor;

    // Keys reach the window by themselves: no focus given, the pointer
    // where the server left it (the screen's centre, outside the window on
    // a screen this large, unless a manager put the window there).
    std::string why;
    if (desktop.keysFollowPointerOnly) PutPointerOn(w);
    if (desktop.pointerOutside) {
        ASSERT_FALSE(PointerOver(w)) << "the case needs the pointer outside: " << DescribeFocus();
    }
    ASSERT_TRUE(WaitForKeyboard(w, StartupTimeoutMs(), &why)) << why;
    Note("keyboard", DescribeFocus());
    if (desktop.pointerOutside) {
        EXPECT_FALSE(PointerOver(w)) << "the pointer moved: " << DescribeFocus();
    }
    ASSERT_TRUE(TabReaches(w, "mode1"));
    ASSERT_TRUE(TabReaches(w, "mode0"));

    Placement before = Now(w);
    Note("window", Describe(before));
    if (desktop.keepsPlacement) {
        EXPECT_TRUE(before.outer == kOrigin640x480 && before.client == ClientOf(w, 0, 0, 640, 480))
            << "the frame is not 640x480 at 0, 0 with the client inside it: " << Describe(before);
    }

    // Full screen: 640x480 where the server really changes its mode; under
    // XWayland, which changes no mode, the window covers the output (or a
    // 640x480 mode that XWayland emulates for the program alone).
    if (!modeSwitching) {
        Note("mode_change", "none: XWayland changes no mode; full screen covers the output");
    }
    Placement previous = before;
    for (int trip = 1; trip <= kRoundTrips; ++trip) {
        SCOPED_TRACE("round trip " + std::to_string(trip));
        Shot s;
        long long pressed = NowMs();
        ASSERT_TRUE(PressKeys("alt+Return"));
        ASSERT_TRUE(WaitForShot(
            w, "full screen: the client at 0, 0 without a frame, drawing the trial", kSwitchMs,
            [&](const Shot& s) {
                Rect c = ClientArea(g_xdisplay, w);
                bool fills = modeSwitching
                                 ? InMode640x480() && c == kOrigin640x480
                                 : c.x == 0 && c.y == 0 && (c == screen || c == kOrigin640x480);
                return fills && s.width == c.width && s.height == c.height && DrawsTheTrial(s);
            },
            &s))
            << Describe(Now(w)) << ", " << DescribeMode()
            << ", _NET_WM_STATE: " << DescribeWmState(g_xdisplay, w) << ", "
            << DescribeMapState(g_xdisplay, w);
        Note(("alt_enter_in_ms_" + std::to_string(trip)).c_str(),
             std::to_string(s.timeMs - pressed));
        if (trip == 1 && !modeSwitching) Note("full_screen", Describe(ClientArea(g_xdisplay, w)));

        pressed = NowMs();
        Placement out;
        ASSERT_TRUE(PressKeys("alt+Return"));
        // Where the manager places the window itself, it comes back to its
        // size from before, the client where it was inside the frame.
        auto back = [&](const Placement& p) {
            if (!desktop.placesOnLeave) return SamePlacement(p, before);
            return p.outer.width == before.outer.width && p.outer.height == before.outer.height &&
                   p.client.x - p.outer.x == before.client.x - before.outer.x &&
                   p.client.y - p.outer.y == before.client.y - before.outer.y;
        };
        ASSERT_TRUE(WaitForShot(
            w,
            desktop.placesOnLeave ? "the window back in its size from before"
                                  : "the window back in exactly its rectangle from before",
            kSwitchMs,
            [&](const Shot& s) {
                out = Now(w);
                return back(out) && RootArea(g_xdisplay) == screen &&
                       s.width == before.client.width && s.height == before.client.height &&
                       DrawsTheTrial(s);
            },
            &s))
            << "before: " << Describe(before) << "; now: " << Describe(Now(w)) << ", "
            << DescribeMode() << ", _NET_WM_STATE: " << DescribeWmState(g_xdisplay, w) << ", "
            << DescribeMapState(g_xdisplay, w);
        Note(("alt_enter_out_ms_" + std::to_string(trip)).c_str(),
             std::to_string(s.timeMs - pressed));
        if (desktop.keysFollowPointerOnly) PutPointerOn(w);
        // Back in the window, the keys still reach it.
        ASSERT_TRUE(TabReaches(w, "mode1"));
        ASSERT_TRUE(TabReaches(w, "mode0"));
        if (!desktop.placesOnLeave) {
            EXPECT_TRUE(SamePlacement(Now(w), out))
                << "moved after the round trip: " << Describe(Now(w));
            continue;
        }
        // Where the manager has put it by now, passing through places of its
        // own on the way (Weston now and then shows it elsewhere first).
        Placement now = Now(w);
        EXPECT_TRUE(back(now)) << "resized after the round trip: " << Describe(now);
        Note(("placed_by_manager_" + std::to_string(trip)).c_str(),
             "moved by " + std::to_string(now.outer.x - previous.outer.x) + "," +
                 std::to_string(now.outer.y - previous.outer.y) + " to " + Describe(now) +
                 ": the manager places the window itself on leaving full screen");
        previous = now;
    }
    Note("window_after_round_trips", Describe(Now(w)));

    // The desktop's own close: through the manager where it offers one
    // (as a panel or a pager asks it), else the close request a manager
    // sends to the window.
    if (ManagerSupports(g_xdisplay, "_NET_CLOSE_WINDOW")) {
        Note("close", "_NET_CLOSE_WINDOW to the manager");
        ASSERT_TRUE(WmCloseWindow(w));
    } else {
        Note("close", "WM_DELETE_WINDOW: the desktop lists no _NET_CLOSE_WINDOW");
        ASSERT_TRUE(SendDeleteWindow(w));
    }
    EXPECT_EQ(ExitCode(10000), 0);
}

INSTANTIATE_TEST_SUITE_P(Each, Desktops, ::testing::ValuesIn(kDesktops),
                         [](const ::testing::TestParamInfo<Desktop>& info) {
                             return std::string(info.param.name);
                         });

using NoRandr = E2eTest;

// A display without RandR (Xorg with Xinerama has none): the program runs
// and ends as always, and says nothing on standard error that the user did
// not cause (Xlib's line about a missing extension included).
TEST_F(NoRandr, TheProgramRunsAndSaysNothing) {
    SessionOptions options;
    options.randr = false;
    Shot first;
    ASSERT_TRUE(Launch(options, &first));
    // The pointer rests at the centre of the 1024x768 screen, inside the
    // window at the top left: the key reaches it without a focus change.
    ASSERT_TRUE(PressKeys("Escape"));
    EXPECT_EQ(ExitCode(10000), 0);
    EXPECT_EQ(ReadFile(TestOutputDir() + "/program.log"), "");
}

using ManagerGone = E2eTest;

// The manager ends (killed, not restarted) while the program is in full
// screen: the way back and the keys that follow need nobody's answer. The
// window takes the keyboard itself, as under no manager at all, with the
// pointer outside the window.
TEST_F(ManagerGone, KeysStillReachTheWindowAndNothingWaitsForTheManager) {
    Shot s;
    WindowId w = Launch(SessionOptions{DisplayServer::kXorgDummy, "openbox"}, &s);
    ASSERT_TRUE(w);
    ASSERT_TRUE(PressKeys("alt+Return"));
    ASSERT_TRUE(WaitForShot(
        w, "full screen", kSwitchMs,
        [&](const Shot& s) { return InMode640x480() && DrawsTheTrial(s); }, &s));
    ASSERT_TRUE(StopSessionWindowManager());
    ASSERT_FALSE(WindowManagerRunning(g_displayName)) << "the manager still runs";
    // Tab flips the mode line: the key reached the window.
    auto tabReaches = [&](const char* mode) {
        Shot t;
        return PressKeys("Tab") &&
               WaitForShot(
                   w, mode, kSwitchMs,
                   [mode](const Shot& s) { return TextIs(s, kModeX, kModeY, mode); }, &t);
    };
    for (int trip = 1; trip <= 2; ++trip) {
        SCOPED_TRACE("after the manager's end, switch " + std::to_string(trip));
        long long pressed = NowMs();
        ASSERT_TRUE(PressKeys("alt+Return"));
        ASSERT_TRUE(WaitForShot(
            w, "back in the desktop's mode, drawing the trial", kSwitchMs,
            [&](const Shot& s) {
                Rect c = ClientArea(g_xdisplay, w);
                return RootArea(g_xdisplay) == Rect{0, 0, 1280, 1024} && c.width == 640 &&
                       c.height == 480 && DrawsTheTrial(s);
            },
            &s))
            << DescribeFocus() << ", " << DescribeMode();
        printf("manager gone: back from full screen in %lld ms\n", s.timeMs - pressed);
        // Full screen held the pointer in the 640x480 screen, on the window:
        // put outside it, the keys reach the window only by its focus.
        ASSERT_TRUE(MovePointer(w, 900, 700));
        ASSERT_FALSE(PointerOver(w)) << "the case needs the pointer outside: " << DescribeFocus();
        ASSERT_TRUE(tabReaches("mode1")) << DescribeFocus();
        ASSERT_TRUE(tabReaches("mode0")) << DescribeFocus();
        pressed = NowMs();
        ASSERT_TRUE(PressKeys("alt+Return"));
        ASSERT_TRUE(WaitForShot(
            w, "full screen again", kSwitchMs,
            [&](const Shot& s) {
                return InMode640x480() && ClientArea(g_xdisplay, w) == kOrigin640x480 &&
                       DrawsTheTrial(s);
            },
            &s))
            << DescribeFocus() << ", " << DescribeMode();
        printf("manager gone: into full screen in %lld ms\n", s.timeMs - pressed);
    }
    ASSERT_TRUE(PressKeys("Escape"));
    EXPECT_EQ(ExitCode(10000), 0);
}
