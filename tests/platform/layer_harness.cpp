/*
 * Logs each message that reaches the test window in g_records and answers questions about that
 * log, while the window's real place and state are read from the X server over a separate,
 * short-lived connection. A test can so compare what the layer reported with what the server
 * holds. SetUp empties the log and registers the class; UsePrivateDisplay, if wanted, has to come
 * before Create, since it works by changing DISPLAY.
 */
#include "layer_harness.h"

// After the harness: Xlib's macros (None, Bool) clash with gtest's names.
#include <X11/Xlib.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// The first show waits, as the program's does, until the window is mapped
// or the process is asked to end: a manager that never maps it would hold
// the test until ctest's limit.
const int kShowMs = 10000;

}  // namespace

std::vector<Record> g_records;

// The record goes in before DefWindowProcA runs, so messages that the default handling sends in
// turn stand after the one that caused them.
LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    g_records.push_back({hwnd, message, wParam, lParam, SDL_GL_GetCurrentContext() != nullptr});
    return message == kAnswerMessage ? 42 : DefWindowProcA(hwnd, message, wParam, lParam);
}

std::vector<Record> RecordsOf(UINT message) {
    std::vector<Record> found;
    for (const Record& r : g_records) {
        if (r.message == message) found.push_back(r);
    }
    return found;
}

std::ostream& operator<<(std::ostream& os, const Size& s) {
    return os << s.width << "x" << s.height;
}

// Holds for WM_SIZE only: an lParam of 0x01E00280 gives 640x480, the width in the low word.
Size SizeOf(const Record& r) { return {LOWORD(r.lParam), HIWORD(r.lParam)}; }

std::vector<Size> ReportedSizes() {
    std::vector<Size> sizes;
    for (const Record& r : RecordsOf(WM_SIZE)) sizes.push_back(SizeOf(r));
    return sizes;
}

Size LastReportedSize() {
    std::vector<Size> sizes = ReportedSizes();
    return sizes.empty() ? Size{-1, -1} : sizes.back();
}

std::vector<MSG> DrainMessages() {
    std::vector<MSG> taken;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        taken.push_back(msg);
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        // WM_QUIT is in the returned list too, but ends the loop with anything behind it still
        // queued.
        if (msg.message == WM_QUIT) break;
    }
    return taken;
}

Uint32 LayerWindowId() { return g_window.sdl ? SDL_GetWindowID(g_window.sdl) : 0; }

namespace {

int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// A connection of the test's own to the display that DISPLAY names, for one
// question: a window may go while it is asked about, which is no error here.
struct Query {
    Display* x = XOpenDisplay(nullptr);
    // The error handler belongs to the whole process, not to this connection, so errors on the
    // layer's own connection are swallowed as well while a Query lives. It is put back only after
    // XCloseDisplay, whose last sync can still bring errors in.
    int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler(IgnoreXError);
    ~Query() {
        if (x) XCloseDisplay(x);
        XSetErrorHandler(previous);
    }
};

}  // namespace

Rect LayerTest::OnServer() const {
    Query q;
    WindowId w = q.x ? FindTitledWindow(q.x, title_.c_str()) : 0;
    // The -1s mean that no window has the title; one that goes between the two calls gives
    // ClientArea's zero sizes instead.
    return w ? ClientArea(q.x, w) : Rect{-1, -1, -1, -1};
}

bool LayerTest::ShownOnServer() const {
    Query q;
    WindowId w = q.x ? FindTitledWindow(q.x, title_.c_str()) : 0;
    return w && WindowViewable(q.x, w);
}

Size ScreenSize() {
    Query q;
    if (!q.x) return {-1, -1};
    Rect r = RootArea(q.x);
    return {r.width, r.height};
}

Extents LayerTest::FrameOnServer() const {
    Query q;
    WindowId w = q.x ? FindTitledWindow(q.x, title_.c_str()) : 0;
    // Zeros stand alike for no display, no window and a window without a frame.
    return w ? ReadFrameExtents(q.x, w) : Extents{0, 0, 0, 0};
}

void LayerTest::SetUp() {
    g_records.clear();
    WNDCLASSEXA wc;
    memset(&wc, 0, sizeof wc);
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = RecordingProc;
    wc.hInstance = LinuxInstance();
    wc.hIcon = LoadIconA(LinuxInstance(), MAKEINTRESOURCEA(107));
    wc.lpszClassName = kTestClass;
    ASSERT_NE(RegisterClassExA(&wc), 0);
}

void LayerTest::TearDown() {
    // The video goes down while the private server still runs: Xlib ends the process when a
    // connection in use loses its server.
    LinuxShutdownVideo();
    if (HasFailure() && !display_.windowManagerLog.empty()) {
        printf("the window manager's output:\n%s", ReadFile(display_.windowManagerLog).c_str());
    }
    UnregisterClassA(kTestClass, LinuxInstance());
    StopPrivateDisplay();
}

bool LayerTest::UsePrivateDisplay(const DisplayOptions& options) {
    std::string why;
    if (!StartVirtualDisplay(options, &display_, &why)) {
        ADD_FAILURE() << why;
        return false;
    }
    const char* previous = getenv("DISPLAY");
    // Kept apart from the value, so that an unset DISPLAY is unset again rather than left empty.
    hadDisplay_ = previous != nullptr;
    savedDisplay_ = previous ? previous : "";
    setenv("DISPLAY", display_.name.c_str(), 1);
    return true;
}

void LayerTest::StopPrivateDisplay() {
    if (display_.server < 0) return;
    StopVirtualDisplay(&display_);
    if (hadDisplay_) {
        setenv("DISPLAY", savedDisplay_.c_str(), 1);
    } else {
        unsetenv("DISPLAY");
    }
}

HWND LayerTest::Create(DWORD style, int x, int y, int width, int height) {
    // After kShowMs the show is ended as SIGTERM would end it (SDL's quit
    // event), and the test fails saying what did not come.
    std::mutex lock;
    std::condition_variable returned;
    bool created = false, ended = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> held(lock);
        // The predicate covers a creation that finishes before this wait begins, and spurious
        // wakeups.
        if (!returned.wait_for(held, std::chrono::milliseconds(kShowMs), [&] { return created; })) {
            ended = true;
            SDL_Event quit = {};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
    });
    hwnd_ = CreateWindowExA(0, kTestClass, title_.c_str(), style, x, y, width, height, nullptr,
                            nullptr, LinuxInstance(), nullptr);
    {
        // The lock is released before the join, as the watchdog needs it to return from its wait.
        std::lock_guard<std::mutex> held(lock);
        created = true;
    }
    returned.notify_one();
    watchdog.join();
    // Read without the lock, since the join has ended the only thread that writes it. The failure
    // is not fatal: the caller still gets hwnd_ and goes on.
    if (ended) {
        const char* display = getenv("DISPLAY");
        ADD_FAILURE() << "the window was not mapped within " << kShowMs << " ms on "
                      << (display ? display : "no display")
                      << (WindowManagerRunning(display ? display : "")
                              ? ", where a window manager runs: it did not map it"
                              : ", where no window manager runs");
    }
    return hwnd_;
}
