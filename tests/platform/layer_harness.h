// Drives the Linux layer as the program does: a window class whose procedure
// records every message, the one window, and the message loop. The X server
// is asked about the outcome with the standard X tools (xwininfo, xprop,
// xrandr). A test that needs a display of its own (a window manager, an
// extra display mode, no GLX) starts a private Xvfb, and openbox on it; the
// layer then opens its window there.
#pragma once

#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "layer.h"

extern char** environ;

const char kTestClass[] = "QUORLIN_LAYER_TEST";
const DWORD kWindowedStyle = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
const DWORD kPopupStyle = WS_POPUP | WS_VISIBLE;
const UINT kAnswerMessage = 0x8001;  // the recording procedure answers it with 42

// ---- The recording procedure -----------------------------------------------------

struct Record {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool contextCurrent;  // an OpenGL context was current when it came
};

inline std::vector<Record> g_records;

inline LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    g_records.push_back({hwnd, message, wParam, lParam, SDL_GL_GetCurrentContext() != nullptr});
    return message == kAnswerMessage ? 42 : DefWindowProcA(hwnd, message, wParam, lParam);
}

inline std::vector<Record> RecordsOf(UINT message) {
    std::vector<Record> found;
    for (const Record& r : g_records) {
        if (r.message == message) found.push_back(r);
    }
    return found;
}

struct Size {
    int width, height;
    bool operator==(const Size& o) const { return width == o.width && height == o.height; }
};
inline std::ostream& operator<<(std::ostream& os, const Size& s) {
    return os << s.width << "x" << s.height;
}

inline Size SizeOf(const Record& r) { return {LOWORD(r.lParam), HIWORD(r.lParam)}; }

// The client sizes that WM_SIZE brought, in order.
inline std::vector<Size> ReportedSizes() {
    std::vector<Size> sizes;
    for (const Record& r : RecordsOf(WM_SIZE)) sizes.push_back(SizeOf(r));
    return sizes;
}

// ---- The message loop --------------------------------------------------------------

// Takes and dispatches messages until the queue is empty; returns them.
inline std::vector<MSG> DrainMessages() {
    std::vector<MSG> taken;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        taken.push_back(msg);
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        if (msg.message == WM_QUIT) break;
    }
    return taken;
}

// Runs the loop until done() holds; false after timeoutMs.
template <typename Done>
bool PumpUntil(Done done, Uint32 timeoutMs) {
    Uint32 start = SDL_GetTicks();
    for (;;) {
        DrainMessages();
        if (done()) return true;
        if (SDL_GetTicks() - start > timeoutMs) return false;
        SDL_Delay(2);
    }
}

inline Uint32 LayerWindowId() { return g_sdlWindow ? SDL_GetWindowID(g_sdlWindow) : 0; }

// ---- Processes and X tools ---------------------------------------------------------

// Starts argv[0] from PATH with environment env (the process's own when
// empty), output discarded; fd, if not -1, becomes the child's descriptor 3.
// The child is ended with the test process, should that die first.
inline pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                   int fd) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    char** childEnv = env.empty() ? environ : envp.data();
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid != 0) return pid;
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(127);
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    if (fd >= 0) dup2(fd, 3);  // a descriptor of its own, without close-on-exec
    execvpe(args[0], args.data(), childEnv);
    _exit(127);
}

inline void StopProcess(pid_t* pid) {
    if (*pid <= 0) return;
    kill(*pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(*pid, nullptr, WNOHANG) == *pid) {
            *pid = -1;
            return;
        }
        usleep(10000);
    }
    kill(*pid, SIGKILL);
    waitpid(*pid, nullptr, 0);
    *pid = -1;
}

// The standard output of a shell command run on the current DISPLAY.
inline std::string RunTool(const std::string& command) {
    std::string out;
    FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
    return out;
}

// The integer after `label` in text, or -1.
inline int NumberAfter(const std::string& text, const std::string& label) {
    size_t at = text.find(label);
    if (at == std::string::npos) return -1;
    return atoi(text.c_str() + at + label.size());
}

struct Geometry {
    int x, y, width, height;  // the client area on the screen
    bool viewable;
};

// What the server says of the window titled `title`.
inline Geometry ServerGeometry(const std::string& title) {
    std::string info = RunTool("xwininfo -name '" + title + "'");
    return {NumberAfter(info, "Absolute upper-left X:"),
            NumberAfter(info, "Absolute upper-left Y:"), NumberAfter(info, "Width:"),
            NumberAfter(info, "Height:"), info.find("IsViewable") != std::string::npos};
}

inline Size ScreenSize() {
    std::string info = RunTool("xwininfo -root");
    return {NumberAfter(info, "Width:"), NumberAfter(info, "Height:")};
}

struct Extents {
    int left, right, top, bottom;
};

// The frame that the window manager put around the window titled `title`.
inline Extents FrameExtents(const std::string& title) {
    std::string text = RunTool("xprop -name '" + title + "' _NET_FRAME_EXTENTS");
    Extents e = {0, 0, 0, 0};
    size_t at = text.find('=');
    if (at != std::string::npos) {
        sscanf(text.c_str() + at + 1, " %d, %d, %d, %d", &e.left, &e.right, &e.top, &e.bottom);
    }
    return e;
}

// ---- A private display ---------------------------------------------------------------

struct DisplayOptions {
    bool windowManager;  // openbox manages the windows
    bool glx;            // the server offers OpenGL
    bool mode640x480;    // RandR offers 640 x 480 beside the 1024 x 768 desktop
};

struct PrivateDisplay {
    pid_t server = -1;
    pid_t windowManager = -1;
    std::string name;
    std::string home;
    std::string savedDisplay;
    bool hadDisplay = false;
    bool active = false;
};

// The display number that Xvfb writes to its descriptor 3 once it is ready.
inline bool ReadDisplayNumber(int fd, std::string* number) {
    std::string text;
    Uint32 start = SDL_GetTicks();
    while (SDL_GetTicks() - start < 10000) {
        struct pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0) continue;
        char buffer[32];
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) return false;
        text.append(buffer, (size_t)n);
        size_t end = text.find('\n');
        if (end != std::string::npos) {
            *number = text.substr(0, end);
            return !number->empty();
        }
    }
    return false;
}

// Starts a 1024 x 768 Xvfb on a free display number and points DISPLAY (and
// so the layer's next window) at it. The layer must not be using a display.
inline bool StartPrivateDisplay(PrivateDisplay* d, const DisplayOptions& options) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    int writeEnd = fds[1];
    if (writeEnd == 3) writeEnd = fcntl(fds[1], F_DUPFD_CLOEXEC, 10);
    std::vector<std::string> argv = {"Xvfb",        "-displayfd", "3",   "-screen", "0",
                                     "1024x768x24", "-nolisten",  "tcp", "-noreset"};
    if (!options.glx) {
        argv.push_back("-extension");
        argv.push_back("GLX");
    }
    d->server = Spawn(argv, {}, writeEnd);
    if (writeEnd != fds[1]) close(writeEnd);
    close(fds[1]);
    std::string number;
    bool ready = d->server > 0 && ReadDisplayNumber(fds[0], &number);
    close(fds[0]);
    if (!ready) return false;
    d->name = ":" + number;
    const char* previous = getenv("DISPLAY");
    d->hadDisplay = previous != nullptr;
    d->savedDisplay = previous ? previous : "";
    setenv("DISPLAY", d->name.c_str(), 1);
    d->active = true;

    if (options.mode640x480) {
        RunTool("xrandr --newmode 640x480_60 25.18 640 656 752 800 480 490 492 525");
        RunTool("xrandr --addmode screen 640x480_60");
        if (RunTool("xrandr").find("640x480") == std::string::npos) return false;
    }
    if (options.windowManager) {
        // A fresh home: openbox runs with its default configuration.
        char home[] = "/tmp/quorlin-layer-test-XXXXXX";
        if (!mkdtemp(home)) return false;
        d->home = home;
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            if (strncmp(*e, "HOME=", 5) != 0 && strncmp(*e, "XDG_CONFIG_HOME=", 16) != 0) {
                env.push_back(*e);
            }
        }
        env.push_back("HOME=" + d->home);
        env.push_back("XDG_CONFIG_HOME=" + d->home + "/.config");
        d->windowManager = Spawn({"openbox", "--sm-disable"}, env, -1);
        if (d->windowManager <= 0) return false;
        Uint32 start = SDL_GetTicks();
        while (RunTool("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") ==
               std::string::npos) {
            if (SDL_GetTicks() - start > 10000) return false;
            usleep(20000);
        }
    }
    return true;
}

inline void StopPrivateDisplay(PrivateDisplay* d) {
    StopProcess(&d->windowManager);
    StopProcess(&d->server);
    if (!d->home.empty()) RunTool("rm -rf '" + d->home + "'");
    d->home.clear();
    if (!d->active) return;
    if (d->hadDisplay) {
        setenv("DISPLAY", d->savedDisplay.c_str(), 1);
    } else {
        unsetenv("DISPLAY");
    }
    d->active = false;
}

// ---- The fixture -------------------------------------------------------------------

// A registered class with the recording procedure and the application icon;
// the window, the layer's SDL video and any private display go afterwards.
class LayerTest : public ::testing::Test {
  protected:
    void SetUp() override {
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

    void TearDown() override {
        LinuxShutdownVideo();
        UnregisterClassA(kTestClass, LinuxInstance());
        StopPrivateDisplay(&display_);
    }

    // Before Create: the window opens on a display of the test's own.
    bool UsePrivateDisplay(const DisplayOptions& options) {
        return StartPrivateDisplay(&display_, options);
    }

    HWND Create(DWORD style = kWindowedStyle, int x = 0, int y = 0, int width = 640,
                int height = 480) {
        hwnd_ = CreateWindowExA(0, kTestClass, title_.c_str(), style, x, y, width, height, nullptr,
                                nullptr, LinuxInstance(), nullptr);
        return hwnd_;
    }

    Geometry OnServer() const { return ServerGeometry(title_); }

    // The title is unique to the process: tests in parallel share a display.
    std::string title_ = "layer test " + std::to_string(getpid());
    PrivateDisplay display_;
    HWND hwnd_ = nullptr;
};
