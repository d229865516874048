#include "session.h"

#include <gtest/gtest.h>

// After gtest: Xlib's macros (None, Bool) clash with its names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <ftw.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "process.h"

Display* g_xdisplay = nullptr;
std::string g_displayName;
std::string g_outputDir;
pid_t g_programPid = -1;

namespace {

pid_t g_serverPid = -1;
pid_t g_wmPid = -1;

const int kServerStartMs = 15000;
// Session displays: clear of the numbers that desktops and the shared test
// displays use.
const int kFirstDisplay = 100;
const int kDisplayCount = 800;
const int kWmStartMs = 15000;
const char kXorg[] = "/usr/lib/xorg/Xorg";
const char kDummyDriver[] = "/usr/lib/xorg/modules/drivers/dummy_drv.so";

// Windows come and go under the harness's feet (the program ends, the window
// manager reparents): a request on a vanished window is not an error here.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) {
    remove(path);
    return 0;
}

void MakeDirs(const std::string& path) {
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') mkdir(path.substr(0, i).c_str(), 0755);
    }
}

std::vector<std::string> SplitWords(const char* text) {
    std::vector<std::string> words;
    std::string word;
    for (const char* p = text; *p; ++p) {
        if (*p == ' ' || *p == '\t') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += *p;
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

// The pid in the lock file of display n, or -1.
long LockOwner(int n) {
    std::string path = "/tmp/.X" + std::to_string(n) + "-lock";
    FILE* f = fopen(path.c_str(), "r");
    if (!f) return -1;
    long pid = -1;
    if (fscanf(f, "%ld", &pid) != 1) pid = -1;
    fclose(f);
    return pid;
}

// Xorg as root, on no console: it shares the active virtual terminal
// without switching to it or touching its mode (-sharevts -novtswitch), so
// it starts the same with or without a console. The configuration is the
// test's own, and an empty directory stands for the machine's xorg.conf.d.
std::vector<std::string> XorgCommand(const std::string& name) {
    std::string confDir = TestOutputDir() + "/xorg.conf.d";
    MakeDirs(confDir);
    return {kXorg,
            name,
            "-config",
            QUORLIN_E2E_XORG_CONFIG,
            "-configdir",
            confDir,
            "-noreset",
            "-nolisten",
            "tcp",
            "-sharevts",
            "-novtswitch",
            "-logfile",
            TestOutputDir() + "/xorg.log"};
}

std::vector<std::string> XvfbCommand(const std::string& name, const SessionOptions& options) {
    std::vector<std::string> argv = {"Xvfb",        name,        "-screen", "0",
                                     "1024x768x24", "-nolisten", "tcp",     "-noreset"};
    if (!options.glx) {
        argv.push_back("-extension");
        argv.push_back("GLX");
    }
    return argv;
}

// Starts the server on display n; true once it holds the display and
// answers. False when another server has the number (the caller tries
// another).
bool StartServerOn(int n, const SessionOptions& options) {
    std::string name = ":" + std::to_string(n);
    std::vector<std::string> argv =
        options.modeSwitching ? XorgCommand(name) : XvfbCommand(name, options);
    g_serverPid =
        StartProcess(argv, ChildEnvironment({}),
                     TestOutputDir() + (options.modeSwitching ? "/xorg-output.log" : "/xvfb.log"));
    if (g_serverPid < 0) return false;
    long long deadline = NowMs() + kServerStartMs;
    while (NowMs() < deadline && IsRunning(g_serverPid)) {
        // The lock comes first, so a server that is ours on it is the one
        // that answers.
        if (LockOwner(n) == (long)g_serverPid) {
            g_xdisplay = XOpenDisplay(name.c_str());
            if (g_xdisplay) {
                g_displayName = name;
                return true;
            }
        }
        usleep(20000);
    }
    StopProcess(g_serverPid, 1000);
    g_serverPid = -1;
    return false;
}

// The display number of the attempt: scattered by process, not the lowest
// free one, since a server that another test is just ending could still
// unlink the socket of a new server on its number. Xorg servers keep to a
// range of their own.
int DisplayNumber(const SessionOptions& options, int attempt) {
    unsigned spread = (unsigned)getpid() * 7919u + (unsigned)attempt * 131u;
    if (options.modeSwitching) {
        return QUORLIN_E2E_XORG_FIRST_DISPLAY + (int)(spread % QUORLIN_E2E_XORG_DISPLAY_COUNT);
    }
    return kFirstDisplay + (int)(spread % kDisplayCount);
}

bool StartWindowManager() {
    std::string home = TestOutputDir() + "/home";
    MakeDirs(home + "/.config");
    // A fresh home: openbox runs with the system's default configuration.
    std::vector<std::string> env = ChildEnvironment(
        {"DISPLAY=" + g_displayName, "HOME=" + home, "XDG_CONFIG_HOME=" + home + "/.config"});
    g_wmPid = StartProcess({"openbox", "--sm-disable"}, env, TestOutputDir() + "/openbox.log");
    if (g_wmPid < 0) return false;
    long long deadline = NowMs() + kWmStartMs;
    while (NowMs() < deadline) {
        if (WindowManagerRunning()) return true;
        if (!IsRunning(g_wmPid)) return false;
        usleep(20000);
    }
    return false;
}

}  // namespace

bool WindowManagerRunning() {
    Atom check = XInternAtom(g_xdisplay, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = XGetWindowProperty(g_xdisplay, DefaultRootWindow(g_xdisplay), check, 0, 1, False,
                                    XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
                 count == 1;
    if (data) XFree(data);
    return found;
}

const std::string& TestOutputDir() {
    if (g_outputDir.empty()) {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info ? std::string(info->test_suite_name()) + "." + info->name()
                                : std::string("no_test");
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        g_outputDir = std::string(QUORLIN_E2E_OUTPUT_DIR) + "/" + name;
        // A fresh directory: logs are appended to, and old pictures mislead.
        nftw(g_outputDir.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
        MakeDirs(g_outputDir);
    }
    return g_outputDir;
}

std::vector<std::string> DisplayEnvironment() {
    return ChildEnvironment({"DISPLAY=" + g_displayName});
}

int StartupTimeoutMs() {
    const char* text = getenv("QUORLIN_E2E_STARTUP_MS");
    int ms = text ? atoi(text) : 0;
    return ms > 0 ? ms : 20000;
}

std::string ModeSwitchingUnavailable() {
    if (access(kXorg, X_OK) != 0)
        return std::string(kXorg) + " is not installed (xserver-xorg-core)";
    if (access(kDummyDriver, R_OK) != 0) {
        return std::string(kDummyDriver) + " is not installed (xserver-xorg-video-dummy)";
    }
    // Without a console of its own, Xorg starts only as root.
    if (geteuid() != 0) return "Xorg needs root here, and the tests do not run as root";
    return "";
}

std::string UnusedDisplayName() {
    for (int n = kFirstDisplay + kDisplayCount; n < 2000; ++n) {
        std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
        std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
        if (access(socket.c_str(), F_OK) != 0 && access(lock.c_str(), F_OK) != 0) {
            return ":" + std::to_string(n);
        }
    }
    return ":1999";
}

bool StartSession(const SessionOptions& options) {
    // A number is taken under its lock file first.
    bool started = false;
    for (int attempt = 0; attempt < 20 && !started; ++attempt) {
        int n = DisplayNumber(options, attempt);
        if (LockOwner(n) < 0 &&
            access(("/tmp/.X11-unix/X" + std::to_string(n)).c_str(), F_OK) != 0) {
            started = StartServerOn(n, options);
        }
    }
    if (!started) {
        ADD_FAILURE() << (options.modeSwitching ? "Xorg" : "Xvfb") << " did not start; see "
                      << TestOutputDir();
        return false;
    }
    XSetErrorHandler(IgnoreXError);
    if (options.windowManager && !StartWindowManager()) {
        ADD_FAILURE() << "openbox did not start; see " << TestOutputDir() << "/openbox.log";
        return false;
    }
    return true;
}

void StopSession() {
    StopProcess(g_programPid, 3000);
    g_programPid = -1;
    StopProcess(g_wmPid, 2000);
    g_wmPid = -1;
    if (g_xdisplay) {
        XCloseDisplay(g_xdisplay);
        g_xdisplay = nullptr;
    }
    StopProcess(g_serverPid, 2000);
    g_serverPid = -1;
    g_displayName.clear();
    g_outputDir.clear();
}

bool StartProgramOn(const char* display) {
    std::vector<std::string> argv;
    const char* launcher = getenv("QUORLIN_E2E_LAUNCHER");
    if (launcher) argv = SplitWords(launcher);
    const char* program = getenv("QUORLIN_E2E_PROGRAM");
    argv.push_back(program && *program ? program : QUORLIN_E2E_DEFAULT_PROGRAM);

    // A sanitizer build of the program checks its own leaks at exit: they
    // change its exit code. Leaks inside the system's libraries are not ours.
    // Under a window manager LeakSanitizer's tracer now and then crashes
    // while it stops the exiting program (a fatal error, exit code 1, with no
    // leak found), so there the check is left to the runs without one.
    bool leakCheck = g_wmPid < 0;
    std::vector<std::string> extra = {
        leakCheck ? "ASAN_OPTIONS=detect_leaks=1" : "ASAN_OPTIONS=detect_leaks=0",
        std::string("LSAN_OPTIONS=suppressions=") + QUORLIN_E2E_LSAN_SUPPRESSIONS +
            ":print_suppressions=0"};
    if (display) extra.push_back(std::string("DISPLAY=") + display);
    g_programPid = StartProcess(argv, ChildEnvironment(extra), TestOutputDir() + "/program.log");
    if (g_programPid < 0) {
        ADD_FAILURE() << "cannot start " << argv[0];
        return false;
    }
    return true;
}

bool StartProgram() { return StartProgramOn(g_displayName.c_str()); }

bool WaitProgramExit(int timeoutMs, int* code) {
    if (g_programPid < 0) return false;
    if (!WaitForExit(g_programPid, timeoutMs, code)) return false;
    g_programPid = -1;
    return true;
}
