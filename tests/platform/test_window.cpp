// The window class and the one window: registration, creation with its size
// events, title, icon, style, position, minimising, and what the X server and
// a window manager make of it.
#include <poll.h>

#include <atomic>
#include <thread>

#include "layer_harness.h"

// After the harness: X's headers define names (None, Bool, Status) as macros.
#include <X11/Xlib.h>

#include <X11/Xatom.h>

#include "client_message.h"
#include "event_pump.h"
#include "settle.h"
#include "x11_server.h"
#include "x11_window.h"

namespace {

// The layer's window by its own id: a search by name fails when another
// test's window on the shared display goes during the walk.
std::string OurWindowId() {
    Window xwindow = 0;
    return LinuxX11WindowOf(g_window.sdl, nullptr, &xwindow) ? std::to_string(xwindow) : "0";
}

// What the user does to the window through the manager.
void Minimise() { ToolOutput({"xdotool", "windowminimize", "--sync", OurWindowId()}, {}, 5000); }
void Restore() { ToolOutput({"xdotool", "windowactivate", OurWindowId()}, {}, 5000); }

WNDCLASSEXA ClassNamed(LPCSTR name, WNDPROC proc) {
    WNDCLASSEXA wc;
    memset(&wc, 0, sizeof wc);
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = proc;
    wc.hInstance = LinuxInstance();
    wc.lpszClassName = name;
    return wc;
}

TEST(WindowClass, IsRememberedByNameOnce) {
    WNDCLASSEXA first = ClassNamed("CLASS_A", RecordingProc);
    ATOM atom = RegisterClassExA(&first);
    ASSERT_NE(atom, 0);

    struct {
        const char* what;
        WNDCLASSEXA wc;
    } refused[] = {
        {"the same name again", ClassNamed("CLASS_A", RecordingProc)},
        {"the same name in other letters", ClassNamed("class_a", RecordingProc)},
        {"no procedure", ClassNamed("CLASS_B", nullptr)},
        {"no name", ClassNamed(nullptr, RecordingProc)},
        {"an empty name", ClassNamed("", RecordingProc)},
        {"a second class: there is room for the program's one",
         ClassNamed("CLASS_D", RecordingProc)},
    };
    for (auto& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RegisterClassExA(&c.wc), 0);
    }
    WNDCLASSEXA wrongSize = ClassNamed("CLASS_C", RecordingProc);
    wrongSize.cbSize = 48;
    EXPECT_EQ(RegisterClassExA(&wrongSize), 0) << "a record of another size";

    EXPECT_FALSE(UnregisterClassA("CLASS_A", nullptr)) << "another instance's class";
    EXPECT_FALSE(UnregisterClassA("NO_SUCH_CLASS", LinuxInstance()));
    EXPECT_TRUE(UnregisterClassA("CLASS_A", LinuxInstance()));
    EXPECT_FALSE(UnregisterClassA("CLASS_A", LinuxInstance())) << "already forgotten";
    EXPECT_NE(RegisterClassExA(&first), 0) << "a forgotten name is free again";
    EXPECT_TRUE(UnregisterClassA("CLASS_A", LinuxInstance()));
}

TEST(Resources, IconCursorAndBrushAreTokens) {
    HICON icon = LoadIconA(LinuxInstance(), MAKEINTRESOURCEA(107));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(LoadIconA(LinuxInstance(), MAKEINTRESOURCEA(107)), icon) << "one shared icon";
    ASSERT_NE(LinuxIconSurface(icon), nullptr);
    EXPECT_EQ(LinuxIconSurface(icon)->w, 32);
    EXPECT_EQ(LoadIconA(LinuxInstance(), MAKEINTRESOURCEA(108)), nullptr);
    EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(107)), nullptr);

    EXPECT_NE(LoadCursorA(nullptr, IDC_ARROW), nullptr);
    EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(32513)), nullptr);
    EXPECT_NE(GetStockObject(BLACK_BRUSH), nullptr);
    EXPECT_EQ(GetStockObject(0), nullptr);
}

class Window : public LayerTest {};

TEST_F(Window, SizeArrivesDuringCreationBeforeAnyContext) {
    HWND hwnd = Create();
    ASSERT_NE(hwnd, nullptr);
    // Everything recorded so far came nested inside CreateWindowExA.
    std::vector<Record> sizes = RecordsOf(WM_SIZE);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].hwnd, hwnd);
    EXPECT_EQ(SizeOf(sizes[0]), (Size{640, 480})) << "no window manager, so no frame";
    EXPECT_FALSE(sizes[0].contextCurrent);

    EXPECT_TRUE(ShowWindow(hwnd, SW_SHOWDEFAULT)) << "it was visible already";
    EXPECT_TRUE(UpdateWindow(hwnd));
    EXPECT_EQ(RecordsOf(WM_SIZE).size(), 1u) << "showing again changes no size";
}

TEST_F(Window, HiddenWindowIsSizedAtCreationAndShownLater) {
    HWND hwnd = Create(WS_OVERLAPPEDWINDOW);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(ReportedSizes(), (std::vector<Size>{{640, 480}}));
    EXPECT_FALSE(ShownOnServer());

    EXPECT_FALSE(ShowWindow(hwnd, SW_SHOWDEFAULT)) << "it was hidden";
    EXPECT_TRUE(ShownOnServer());
    EXPECT_TRUE(ShowWindow(hwnd, SW_SHOWDEFAULT));
}

bool XWindowOf(Display** display, XID* window);

TEST_F(Window, OpensAtTheTopLeftWithTheExactTitle) {
    title_ = "OpenGL - Quorlin 1.0    Velmardi " + std::to_string(getpid());
    ASSERT_NE(Create(), nullptr);
    Rect g = OnServer();
    EXPECT_EQ(g.x, 0);
    EXPECT_EQ(g.y, 0);
    EXPECT_EQ(g.width, 640);
    EXPECT_EQ(g.height, 480);
    EXPECT_TRUE(ShownOnServer());
    // Asked of the window itself: a search by name walks every window of
    // the shared display, and fails when another test's goes meanwhile.
    Display* display = nullptr;
    XID window = 0;
    ASSERT_TRUE(XWindowOf(&display, &window));
    std::string names =
        ToolOutput({"xprop", "-id", std::to_string(window), "WM_NAME", "_NET_WM_NAME"});
    EXPECT_NE(names.find("WM_NAME(STRING) = \"" + title_ + "\""), std::string::npos) << names;
    EXPECT_NE(names.find("_NET_WM_NAME(UTF8_STRING) = \"" + title_ + "\""), std::string::npos)
        << names;
}

TEST_F(Window, ShowsTheClassIcon) {
    ASSERT_NE(Create(), nullptr);
    Display* display = nullptr;
    XID window = 0;
    ASSERT_TRUE(XWindowOf(&display, &window));
    std::string icon = ToolOutput({"xprop", "-id", std::to_string(window), "_NET_WM_ICON"});
    EXPECT_NE(icon.find("Icon (32 x 32)"), std::string::npos) << icon.substr(0, 200);
}

TEST_F(Window, StyleGivesFrameSizingAndVisibility) {
    struct {
        const char* what;
        DWORD style;
        Uint32 flagsSet, flagsClear;
    } const cases[] = {
        {"overlapped window", kWindowedStyle, SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN,
         SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN},
        {"popup", kPopupStyle, SDL_WINDOW_BORDERLESS | SDL_WINDOW_SHOWN,
         SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN},
        {"caption only", WS_CAPTION | WS_VISIBLE, SDL_WINDOW_SHOWN,
         SDL_WINDOW_BORDERLESS | SDL_WINDOW_RESIZABLE},
        {"not visible", WS_OVERLAPPEDWINDOW, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE,
         SDL_WINDOW_BORDERLESS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HWND hwnd = Create(c.style);
        ASSERT_NE(hwnd, nullptr);
        Uint32 flags = SDL_GetWindowFlags(g_window.sdl);
        EXPECT_EQ(flags & c.flagsSet, c.flagsSet);
        EXPECT_EQ(flags & c.flagsClear, 0u);
        EXPECT_EQ(Create(c.style), nullptr) << "there is room for one window";
        LinuxDestroyWindow(hwnd);
    }
}

// The new style reaches the window with the SetWindowPos that follows it.
TEST_F(Window, StyleSwitchesBetweenWindowAndPopup) {
    HWND hwnd = Create();
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(SetWindowLongA(hwnd, GWL_STYLE, kPopupStyle), (LONG)kWindowedStyle);
    EXPECT_FALSE(SDL_GetWindowFlags(g_window.sdl) & SDL_WINDOW_BORDERLESS) << "not yet";
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 640, 480, SWP_FRAMECHANGED);
    Uint32 flags = SDL_GetWindowFlags(g_window.sdl);
    EXPECT_TRUE(flags & SDL_WINDOW_BORDERLESS);
    EXPECT_FALSE(flags & SDL_WINDOW_RESIZABLE);

    EXPECT_EQ(SetWindowLongA(hwnd, GWL_STYLE, kWindowedStyle), (LONG)kPopupStyle);
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 640, 480, SWP_FRAMECHANGED);
    flags = SDL_GetWindowFlags(g_window.sdl);
    EXPECT_FALSE(flags & SDL_WINDOW_BORDERLESS);
    EXPECT_TRUE(flags & SDL_WINDOW_RESIZABLE);

    EXPECT_EQ(SetWindowLongA(hwnd, -20, 0), 0) << "only the style is kept";
    EXPECT_EQ(SetWindowLongA(nullptr, GWL_STYLE, kPopupStyle), 0);
    DrainMessages();
    EXPECT_FALSE(SDL_GetWindowFlags(g_window.sdl) & SDL_WINDOW_BORDERLESS);
}

TEST_F(Window, PositionMovesSizesAndReportsTheSizeBeforeReturning) {
    HWND hwnd = Create();
    ASSERT_NE(hwnd, nullptr);
    g_records.clear();
    EXPECT_TRUE(SetWindowPos(hwnd, HWND_TOP, 30, 40, 300, 200, 0));
    EXPECT_EQ(ReportedSizes(), (std::vector<Size>{{300, 200}}));
    Rect g = OnServer();
    EXPECT_EQ(g.x, 30);
    EXPECT_EQ(g.y, 40);
    EXPECT_EQ(g.width, 300);
    EXPECT_EQ(g.height, 200);

    g_records.clear();
    EXPECT_TRUE(SetWindowPos(hwnd, HWND_TOP, 0, 0, 300, 200, 0));
    EXPECT_TRUE(ReportedSizes().empty()) << "a move alone changes no size";
    EXPECT_EQ(OnServer().x, 0);
    EXPECT_FALSE(SetWindowPos(nullptr, HWND_TOP, 0, 0, 640, 480, 0));
}

TEST_F(Window, ResizeFromOutsideReachesTheProcedure) {
    ASSERT_NE(Create(), nullptr);
    g_records.clear();
    XID window = 0;
    ASSERT_TRUE(XWindowOf(nullptr, &window));
    // Another client of the server resizes it, as a user's tool would.
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    XResizeWindow(other, window, 320, 200);
    XSync(other, False);
    XCloseDisplay(other);
    ASSERT_TRUE(PumpUntil([] { return !RecordsOf(WM_SIZE).empty(); }, 10000));
    EXPECT_EQ(ReportedSizes(), (std::vector<Size>{{320, 200}}));
}

TEST_F(Window, MinimiseReportsNothingAndRestoreTheRealSize) {
    ASSERT_NE(Create(), nullptr);
    g_records.clear();
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = LayerWindowId();
    e.window.event = SDL_WINDOWEVENT_MINIMIZED;
    SDL_PushEvent(&e);
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;  // what the server may say meanwhile
    e.window.data1 = 300;
    e.window.data2 = 200;
    SDL_PushEvent(&e);
    e.window.event = SDL_WINDOWEVENT_RESTORED;
    SDL_PushEvent(&e);
    DrainMessages();
    std::vector<Record> sizes = RecordsOf(WM_SIZE);
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_EQ(SizeOf(sizes[0]), (Size{0, 0}));
    EXPECT_EQ(sizes[0].wParam, 1u) << "SIZE_MINIMIZED";
    EXPECT_EQ(SizeOf(sizes[1]), (Size{640, 480}));
    EXPECT_EQ(sizes[1].wParam, 0u) << "SIZE_RESTORED";
}

TEST_F(Window, NoneWhereNoDisplayCanBeOpened) {
    // As the program starts: no video driver named, so SDL would look further.
    const char* named = getenv("SDL_VIDEODRIVER");
    std::string driver = named ? named : "";
    unsetenv("SDL_VIDEODRIVER");
    struct {
        const char* what;
        const char* display;
    } const cases[] = {{"no server there", ":987"}, {"no DISPLAY at all", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const char* previous = getenv("DISPLAY");
        std::string saved = previous ? previous : "";
        if (c.display) {
            setenv("DISPLAY", c.display, 1);
        } else {
            unsetenv("DISPLAY");
        }
        EXPECT_EQ(Create(), nullptr);
        LinuxShutdownVideo();
        if (previous) setenv("DISPLAY", saved.c_str(), 1);
    }
    EXPECT_NE(Create(), nullptr) << "and a window once there is a display";
    if (named) setenv("SDL_VIDEODRIVER", driver.c_str(), 1);
}

// With openbox the outer rectangle keeps its 640 x 480 at 0, 0 and the client
// area is what the frame leaves.
class WindowWithManager : public LayerTest {
  protected:
    void SetUp() override {
        LayerTest::SetUp();
        ASSERT_TRUE(UsePrivateDisplay(kXvfbUnderOpenbox));
    }
};

TEST_F(WindowWithManager, ClientIsTheOuterSizeLessTheFrame) {
    HWND hwnd = Create();
    ASSERT_NE(hwnd, nullptr);
    Extents frame = FrameOnServer();
    ASSERT_GT(frame.top, 0) << "openbox frames the window";
    Size client = {640 - frame.left - frame.right, 480 - frame.top - frame.bottom};
    EXPECT_EQ(ReportedSizes(), (std::vector<Size>{client})) << "one WM_SIZE, already fitted";
    EXPECT_FALSE(RecordsOf(WM_SIZE)[0].contextCurrent);
    Rect g = OnServer();
    EXPECT_EQ(g.x, frame.left) << "the frame's corner at 0, 0";
    EXPECT_EQ(g.y, frame.top);
    EXPECT_EQ((Size{g.width, g.height}), client);

    // Somewhere else and back: the outer rectangle again.
    EXPECT_TRUE(SetWindowPos(hwnd, HWND_TOP, 100, 50, 400, 300, 0));
    g = OnServer();
    EXPECT_EQ(g.x, 100 + frame.left);
    EXPECT_EQ(g.y, 50 + frame.top);
    EXPECT_EQ((Size{g.width, g.height}),
              (Size{400 - frame.left - frame.right, 300 - frame.top - frame.bottom}));
    EXPECT_EQ(LastReportedSize(), (Size{g.width, g.height}));
}

TEST_F(WindowWithManager, PopupHasNoFrameAndTheWindowGetsItsFrameBack) {
    HWND hwnd = Create();
    ASSERT_NE(hwnd, nullptr);
    Extents frame = FrameOnServer();
    ASSERT_GT(frame.top, 0);
    Size client = {640 - frame.left - frame.right, 480 - frame.top - frame.bottom};

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        g_records.clear();
        SetWindowLongA(hwnd, GWL_STYLE, kPopupStyle);
        SetWindowPos(hwnd, HWND_TOP, 0, 0, 640, 480, 0);
        EXPECT_EQ(ReportedSizes(), (std::vector<Size>{{640, 480}}));
        Extents none = FrameOnServer();
        EXPECT_EQ(none.left + none.right + none.top + none.bottom, 0);
        Rect g = OnServer();
        EXPECT_EQ(g.x, 0);
        EXPECT_EQ(g.y, 0);
        EXPECT_EQ((Size{g.width, g.height}), (Size{640, 480}));

        g_records.clear();
        SetWindowLongA(hwnd, GWL_STYLE, kWindowedStyle);
        SetWindowPos(hwnd, HWND_TOP, 0, 0, 640, 480, 0);
        EXPECT_EQ(ReportedSizes(), (std::vector<Size>{client}));
        Extents again = FrameOnServer();
        EXPECT_EQ(again.top, frame.top);
        EXPECT_EQ(again.bottom, frame.bottom);
        g = OnServer();
        EXPECT_EQ(g.x, frame.left);
        EXPECT_EQ(g.y, frame.top);
        EXPECT_EQ((Size{g.width, g.height}), client);
    }
}

TEST_F(WindowWithManager, MinimiseGivesZeroAndRestoreTheSizeAgain) {
    HWND hwnd = Create();
    ASSERT_NE(hwnd, nullptr);
    Size client = LastReportedSize();
    DrainMessages();
    g_records.clear();
    Minimise();
    ASSERT_TRUE(PumpUntil([] { return !RecordsOf(WM_SIZE).empty(); }, 3000));
    EXPECT_EQ(ReportedSizes(), (std::vector<Size>{{0, 0}}));
    EXPECT_EQ(RecordsOf(WM_SIZE)[0].wParam, 1u);

    Restore();
    ASSERT_TRUE(PumpUntil([] { return RecordsOf(WM_SIZE).size() >= 2; }, 3000));
    EXPECT_EQ(ReportedSizes(), (std::vector<Size>{{0, 0}, client}));

    // Mapped rather than restored: the server shows it, and so restores it.
    Minimise();
    ASSERT_TRUE(PumpUntil([] { return RecordsOf(WM_SIZE).size() >= 3; }, 3000));
    ToolOutput({"xdotool", "windowmap", OurWindowId()}, {}, 5000);
    ASSERT_TRUE(PumpUntil([] { return RecordsOf(WM_SIZE).size() >= 4; }, 3000));
    EXPECT_EQ(ReportedSizes(), (std::vector<Size>{{0, 0}, client, {0, 0}, client}));
}

// The X window beneath SDL's.
bool XWindowOf(Display** display, XID* window) {
    return LinuxX11WindowOf(g_window.sdl, display, window);
}

// Ends the test process when a call does not come back within the time.
class Watchdog {
  public:
    explicit Watchdog(const char* what)
        : thread_([this, what] {
              for (int i = 0; i < 100 && !done_; ++i) usleep(100000);
              if (!done_) {
                  fprintf(stderr, "%s did not come back within 10 s\n", what);
                  _exit(1);
              }
          }) {}
    ~Watchdog() {
        done_ = true;
        thread_.join();
    }

  private:
    std::atomic<bool> done_{false};
    std::thread thread_;
};

// The manager minimises the window just before the program, which has not
// yet heard of it, switches to the popup (Alt+Enter at that moment): the
// switch comes back at once, and the popup's frame follows on restore.
TEST_F(WindowWithManager, StyleChangeWhileJustMinimisedWaitsForTheRestore) {
    HWND hwnd = Create();
    ASSERT_NE(hwnd, nullptr);
    DrainMessages();
    ASSERT_GT(FrameOnServer().top, 0);
    Minimise();
    ASSERT_FALSE(ShownOnServer());
    {
        Watchdog watchdog("SetWindowLongA on a minimised window");
        SetWindowLongA(hwnd, GWL_STYLE, kPopupStyle);
        SetWindowPos(hwnd, HWND_TOP, 0, 0, 640, 480, 0);
    }
    Restore();
    ASSERT_TRUE(PumpUntil(
        [this] {
            Extents e = FrameOnServer();
            return ShownOnServer() && e.left + e.right + e.top + e.bottom == 0;
        },
        3000))
        << "the popup has no frame once restored";
}

// A focus request for a window that is off the screen fails on the server;
// the process goes on, also after the video has been restarted.
TEST_F(Window, FocusRequestForAnUnmappedWindowIsHarmless) {
    ASSERT_NE(Create(), nullptr);
    LinuxShutdownVideo();
    HWND hwnd = Create();
    ASSERT_NE(hwnd, nullptr);
    DrainMessages();
    Display* display = nullptr;
    XID window = 0;
    ASSERT_TRUE(XWindowOf(&display, &window));
    XUnmapWindow(display, window);
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
    XMapWindow(display, window);
    XSync(display, False);
    EXPECT_TRUE(PumpUntil([this] { return ShownOnServer(); }, 3000));
}

TEST_F(WindowWithManager, CloseFromTheManagerIsOneWmClose) {
    HWND hwnd = Create();
    ASSERT_NE(hwnd, nullptr);
    DrainMessages();
    // What a task bar's close does: ask the manager, which asks the window.
    Display* display = nullptr;
    XID window = 0;
    ASSERT_TRUE(XWindowOf(&display, &window));
    SendClientMessage(display, DefaultRootWindow(display), window, "_NET_CLOSE_WINDOW", CurrentTime,
                      2);  // from a pager or task bar
    ASSERT_TRUE(PumpUntil([] { return !RecordsOf(WM_CLOSE).empty(); }, 3000));
    DrainMessages();
    std::vector<Record> closes = RecordsOf(WM_CLOSE);
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(closes[0].hwnd, hwnd);
    EXPECT_TRUE(ShownOnServer()) << "the window stays until the program ends it";
}

// The X server is asked whether a manager runs: the root window names a
// check window, whose own property names itself.
TEST_F(Window, WindowManagerIsAskedOfTheServer) {
    ASSERT_TRUE(UsePrivateDisplay(kPlainXvfb));
    ASSERT_NE(Create(), nullptr);
    EXPECT_FALSE(LinuxWindowManagerPresent(g_window.sdl)) << "none runs";
    Display* display = nullptr;
    XID window = 0;
    ASSERT_TRUE(XWindowOf(&display, &window));
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    XID root = DefaultRootWindow(display);
    XID stale = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
    struct {
        const char* what;
        XID named;
        bool selfNamed;
        bool present;
    } const cases[] = {
        {"a check window that does not name itself", stale, false, false},
        {"one that does", stale, true, true},
        {"a check window that is gone", 0x7fffff0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        unsigned long named = c.named;
        XChangeProperty(display, root, check, XA_WINDOW, 32, PropModeReplace,
                        (unsigned char*)&named, 1);
        if (c.selfNamed) {
            XChangeProperty(display, stale, check, XA_WINDOW, 32, PropModeReplace,
                            (unsigned char*)&named, 1);
        }
        XSync(display, False);
        EXPECT_EQ(LinuxWindowManagerPresent(g_window.sdl), c.present);
    }
    XDeleteProperty(display, root, check);
    XDestroyWindow(display, stale);
    XSync(display, False);
    LinuxShutdownVideo();
    StopPrivateDisplay();

    ASSERT_TRUE(UsePrivateDisplay(kXvfbUnderOpenbox));
    ASSERT_NE(Create(), nullptr);
    EXPECT_TRUE(LinuxWindowManagerPresent(g_window.sdl)) << "openbox runs";
}

// A client of the test's own that holds the root's substructure, as a
// window manager does: every map and configure of the window comes to it.
Display* HoldRootSubstructure() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return nullptr;
    XSelectInput(display, DefaultRootWindow(display), SubstructureRedirectMask);
    XSync(display, False);
    return display;
}

// A client that takes the root's substructure redirection and never maps
// anything: SIGTERM still ends the first show, with the close request that
// the program then takes.
TEST_F(Window, FirstShowEndsOnSigtermWhenTheManagerNeverMaps) {
    ASSERT_TRUE(UsePrivateDisplay(kPlainXvfb));
    Display* silent = HoldRootSubstructure();
    ASSERT_NE(silent, nullptr);
    // The signal comes once the show is waiting: when the map request that
    // nobody answers has reached the silent client.
    bool mapRequested = false;
    std::thread signaller([silent, &mapRequested] {
        // Within the watchdog's time, so that a request that never comes
        // shows as such.
        long long deadline = NowMs() + 5000;
        while (!mapRequested && NowMs() < deadline) {
            while (!mapRequested && XPending(silent) > 0) {
                XEvent e;
                XNextEvent(silent, &e);
                mapRequested = e.type == MapRequest;
            }
            pollfd fd = {ConnectionNumber(silent), POLLIN, 0};
            if (!mapRequested) poll(&fd, 1, 100);
        }
        kill(getpid(), SIGTERM);
    });
    HWND hwnd = nullptr;
    {
        Watchdog watchdog("the first show under a manager that never maps");
        hwnd = Create();
    }
    signaller.join();
    EXPECT_TRUE(mapRequested) << "the window was never asked to be mapped";
    ASSERT_NE(hwnd, nullptr);
    EXPECT_FALSE(ShownOnServer());
    std::vector<MSG> taken = DrainMessages();
    ASSERT_FALSE(taken.empty());
    EXPECT_EQ(taken[0].message, (UINT)WM_CLOSE);
    LinuxShutdownVideo();
    XCloseDisplay(silent);
}

// A manager that maps the window only long after it was asked (here: the
// test itself, holding the root's substructure and framing the window as
// twm does): the first show returns meanwhile and the program's loop runs
// on; once the window is mapped, SDL knows it shown and the layer places it
// in its frame as it would have at once.
TEST_F(Window, FirstShowReturnsBeforeALateMapAndIsFinishedOnceItComes) {
    ASSERT_TRUE(UsePrivateDisplay(kPlainXvfb));
    Display* late = HoldRootSubstructure();
    ASSERT_NE(late, nullptr);
    HWND hwnd = nullptr;
    {
        Watchdog watchdog("the first show under a manager that maps late");
        hwnd = Create(kWindowedStyle, 10, 20, 640, 480);
    }
    ASSERT_NE(hwnd, nullptr);
    EXPECT_FALSE(ShownOnServer()) << "mapped without the manager";
    DrainMessages();

    // The requests that reach the manager, until one of the given type; the
    // program's loop runs meanwhile.
    auto requestOf = [late](int type, XEvent* got) {
        long long deadline = NowMs() + 3000;
        while (NowMs() < deadline) {
            while (XPending(late) > 0) {
                XNextEvent(late, got);
                if (got->type == type) return true;
            }
            pollfd fd = {ConnectionNumber(late), POLLIN, 0};
            poll(&fd, 1, 20);
            DrainMessages();
        }
        return false;
    };
    XEvent e;
    ASSERT_TRUE(requestOf(MapRequest, &e)) << "the window was never asked to be mapped";
    // Mapped late in a frame of the manager's, a title bar of 20 rows above
    // the client, as twm frames a window.
    ::Window client = e.xmaprequest.window;
    ::Window frame = XCreateSimpleWindow(late, DefaultRootWindow(late), 10, 20, 640, 500, 0, 0, 0);
    XSelectInput(late, frame, SubstructureRedirectMask);
    XReparentWindow(late, client, frame, 0, 20);
    XMapWindow(late, client);
    XMapWindow(late, frame);
    XSync(late, False);
    // Once mapped, the window is placed as at once: the outer rectangle of
    // its creation round the client, the frame included, asked of the
    // manager.
    ASSERT_TRUE(requestOf(ConfigureRequest, &e)) << "not placed after the late map";
    EXPECT_EQ(e.xconfigurerequest.window, client);
    EXPECT_TRUE(e.xconfigurerequest.width == 640 && e.xconfigurerequest.height == 460)
        << "asked for a client of " << e.xconfigurerequest.width << "x"
        << e.xconfigurerequest.height << " in a frame with a title bar of 20";
    EXPECT_EQ(SDL_GetWindowFlags(g_window.sdl) & SDL_WINDOW_HIDDEN, 0u)
        << "SDL takes the window for hidden after the late map";
    EXPECT_TRUE(ShownOnServer());
    LinuxShutdownVideo();
    XCloseDisplay(late);
}

// A wait looks again on its own while the server sends nothing: some of
// what the layer waits for (a display mode) changes without an event.
int g_looks = 0;
bool ThirdLook() { return ++g_looks >= 3; }

TEST_F(Window, WaitLooksAgainWhileTheServerSendsNothing) {
    ASSERT_NE(Create(), nullptr);
    Display* display = nullptr;
    XID window = 0;
    ASSERT_TRUE(XWindowOf(&display, &window));
    XSync(display, False);
    LinuxPumpEvents();  // nothing is left for the wait to wake on
    g_looks = 0;
    {
        Watchdog watchdog("a wait while the server sends nothing");
        EXPECT_TRUE(LinuxSettleUntil(ThirdLook, 0));
    }
    EXPECT_EQ(g_looks, 3);
}

// The window's pixel format and a rendering context, current: what the
// program sets up before its first frame.
HGLRC MakeCurrentContext(HDC hdc) {
    PIXELFORMATDESCRIPTOR request;
    memset(&request, 0, sizeof request);
    request.nSize = sizeof request;
    request.nVersion = 1;
    request.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    if (!SetPixelFormat(hdc, ChoosePixelFormat(hdc, &request), &request)) {
        ADD_FAILURE() << "the window's pixel format could not be set";
        return nullptr;
    }
    HGLRC rc = wglCreateContext(hdc);
    if (!wglMakeCurrent(hdc, rc)) {
        ADD_FAILURE() << "the rendering context could not be made current";
        return nullptr;
    }
    return rc;
}

// Another client of the X server destroys the window beneath SDL's.
void DestroyFromAnotherClient() {
    Display* display = nullptr;
    XID window = 0;
    ASSERT_TRUE(XWindowOf(&display, &window));
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    XDestroyWindow(other, window);
    XSync(other, False);
    XCloseDisplay(other);
}

// Another client destroys the window: the procedure hears WM_DESTROY once,
// and nothing that follows ends the process with an X error.
TEST_F(Window, DestroyedByAnotherClientIsOneWmDestroy) {
    HWND hwnd = Create();
    ASSERT_NE(hwnd, nullptr);
    HDC hdc = GetDC(hwnd);
    HGLRC rc = MakeCurrentContext(hdc);
    ASSERT_NE(rc, nullptr);
    glClear(GL_COLOR_BUFFER_BIT);
    ASSERT_TRUE(SwapBuffers(hdc));
    DrainMessages();
    DestroyFromAnotherClient();
    ASSERT_TRUE(PumpUntil([] { return !RecordsOf(WM_DESTROY).empty(); }, 3000));
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_FALSE(SwapBuffers(hdc)) << "nothing left to present on";
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 320, 200, 0);
    DrainMessages();
    EXPECT_EQ(RecordsOf(WM_DESTROY).size(), 1u);
    EXPECT_EQ(RecordsOf(WM_DESTROY)[0].hwnd, hwnd);
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(rc);
    ReleaseDC(hwnd, hdc);
}

// The layer's tests open one window after another in one process: what the
// layer kept of a window that was minimised, drawn on and destroyed by
// another client does not reach the next, which behaves as a first window.
TEST_F(Window, NextWindowStartsAfreshWhereTheLastEnded) {
    HWND first = Create();
    ASSERT_NE(first, nullptr);
    HDC hdc = GetDC(first);
    HGLRC rc = MakeCurrentContext(hdc);
    ASSERT_NE(rc, nullptr);
    ASSERT_TRUE(SwapBuffers(hdc));
    // Everything the server sent about the first show comes in first: a late
    // Expose behind the made-up minimise would look like the window's return.
    Display* display = nullptr;
    XID window = 0;
    ASSERT_TRUE(XWindowOf(&display, &window));
    XSync(display, False);
    DrainMessages();
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = LayerWindowId();
    e.window.event = SDL_WINDOWEVENT_MINIMIZED;
    SDL_PushEvent(&e);
    DrainMessages();
    ASSERT_EQ(LastReportedSize(), (Size{0, 0}));
    DestroyFromAnotherClient();
    ASSERT_TRUE(PumpUntil([] { return !RecordsOf(WM_DESTROY).empty(); }, 3000));
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(rc);
    ReleaseDC(first, hdc);
    LinuxDestroyWindow(first);
    g_records.clear();

    HWND next = Create(WS_OVERLAPPEDWINDOW);  // hidden, the size of the first
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(ReportedSizes(), (std::vector<Size>{{640, 480}})) << "its own WM_SIZE, not minimised";
    EXPECT_FALSE(ShowWindow(next, SW_SHOWDEFAULT)) << "it was hidden";
    EXPECT_TRUE(ShownOnServer()) << "its first show maps it";
    hdc = GetDC(next);
    rc = MakeCurrentContext(hdc);
    ASSERT_NE(rc, nullptr) << "a pixel format of its own";
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_TRUE(SwapBuffers(hdc)) << "it presents";
    DrainMessages();
    DestroyFromAnotherClient();
    ASSERT_TRUE(PumpUntil([] { return !RecordsOf(WM_DESTROY).empty(); }, 3000));
    EXPECT_EQ(RecordsOf(WM_DESTROY).size(), 1u);
    EXPECT_EQ(RecordsOf(WM_DESTROY)[0].hwnd, next);
    EXPECT_FALSE(SwapBuffers(hdc));
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(rc);
    ReleaseDC(next, hdc);
}

// A manager frames the window and takes the frame away again (as metacity
// does when the window loses or regains its frame) while the program asks
// where the frame is, as SDL does around each change of full screen: the
// query fails about a window that is gone, and the program goes on with
// its own window.
TEST_F(Window, QueryAboutAFrameItsManagerDestroyedEndsNothing) {
    HWND hwnd = Create();
    ASSERT_NE(hwnd, nullptr);
    DrainMessages();
    Display* display = nullptr;
    XID window = 0;
    ASSERT_TRUE(XWindowOf(&display, &window));
    Display* manager = XOpenDisplay(nullptr);
    ASSERT_NE(manager, nullptr);
    ::Window root = DefaultRootWindow(manager);
    ::Window frame = XCreateSimpleWindow(manager, root, 0, 0, 650, 510, 0, 0, 0);
    XReparentWindow(manager, window, frame, 5, 24);
    XSync(manager, False);
    ::Window rootReturn = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    ASSERT_TRUE(XQueryTree(display, window, &rootReturn, &parent, &children, &count));
    if (children) XFree(children);
    ASSERT_EQ(parent, frame);
    // The manager's side, between the program's two requests.
    XReparentWindow(manager, window, root, 0, 0);
    XDestroyWindow(manager, frame);
    XSync(manager, False);
    XCloseDisplay(manager);
    int x = 0, y = 0;
    ::Window child = 0;
    EXPECT_FALSE(
        XTranslateCoordinates(display, parent, DefaultRootWindow(display), 0, 0, &x, &y, &child))
        << "the frame was still there";
    XSync(display, False);
    DrainMessages();
    EXPECT_TRUE(RecordsOf(WM_DESTROY).empty()) << "the window itself is still there";
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 320, 200, 0);
    DrainMessages();
    EXPECT_TRUE(RecordsOf(WM_DESTROY).empty());
    EXPECT_EQ(LastReportedSize(), (Size{320, 200}));
}

// An ordinary window leaves the screen saver alone, as on the platform.
TEST_F(Window, ScreenSaverStaysOn) {
    ASSERT_NE(Create(), nullptr);
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
}

}  // namespace
