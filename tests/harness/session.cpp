#include "session.h"

#include <signal.h>

#include <gtest/gtest.h>

// After gtest: Xlib's macros (None, Bool) clash with its names.
#include <X11/Xlib.h>
#include <ftw.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "child_process.h"

Display* g_xdisplay = nullptr;
std::string g_displayName;
std::string g_outputDir;
pid_t g_programPid = -1;

namespace {

VirtualDisplay g_display;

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

}  // namespace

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

bool StartSession(const SessionOptions& options) {
    DisplayOptions withLogs = options;
    withLogs.logDir = TestOutputDir();
    std::string why;
    if (!StartVirtualDisplay(withLogs, &g_display, &why)) {
        ADD_FAILURE() << why;
        return false;
    }
    g_displayName = g_display.name;
    g_xdisplay = XOpenDisplay(g_displayName.c_str());
    if (!g_xdisplay) {
        ADD_FAILURE() << "cannot open " << g_displayName;
        return false;
    }
    XSetErrorHandler(IgnoreXError);
    return true;
}

void StopSession() {
    StopProcess(g_programPid, 3000);
    g_programPid = -1;
    if (g_xdisplay) {
        XCloseDisplay(g_xdisplay);
        g_xdisplay = nullptr;
    }
    StopVirtualDisplay(&g_display);
    g_displayName.clear();
    g_outputDir.clear();
}

bool StopSessionWindowManager() {
    if (g_display.windowManager <= 0) return false;
    kill(g_display.windowManager, SIGKILL);
    StopProcess(g_display.windowManager, 2000);
    g_display.windowManager = -1;
    return true;
}

bool StartProgramOn(const char* display, const std::vector<std::string>& variables) {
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
    bool leakCheck = !WindowManagerRunning(g_displayName);
    std::vector<std::string> extra = {
        leakCheck ? "ASAN_OPTIONS=detect_leaks=1" : "ASAN_OPTIONS=detect_leaks=0",
        std::string("LSAN_OPTIONS=suppressions=") + QUORLIN_E2E_LSAN_SUPPRESSIONS +
            ":print_suppressions=0"};
    if (display) extra.push_back(std::string("DISPLAY=") + display);
    extra.insert(extra.end(), variables.begin(), variables.end());
    ChildOptions child;
    child.logPath = TestOutputDir() + "/program.log";
    g_programPid = StartProcess(argv, ChildEnvironment(extra), child);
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
