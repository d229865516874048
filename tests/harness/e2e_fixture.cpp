#include "e2e_fixture.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

const char kWaitText[] = "              WAIT";
const char kPushText[] = "              PUSH";

namespace {

// Between two shots: the program and the server get the processor meanwhile.
const int kPollPauseUs = 8000;
int g_savedShots = 0;

std::string SaveNumbered(const Shot& shot, const char* kind) {
    return SaveShot(shot, std::string(kind) + "-" + std::to_string(++g_savedShots));
}

}  // namespace

bool WaitForShot(WindowId w, const char* what, int timeoutMs, const ShotTest& test, Shot* shot) {
    long long deadline = NowMs() + timeoutMs;
    bool any = false;
    long long notYetMs = 0;
    for (;;) {
        if (Capture(w, shot)) {
            any = true;
            if (test(*shot)) {
                shot->beforeMs = notYetMs;
                return true;
            }
            notYetMs = shot->timeMs;
        }
        if (NowMs() >= deadline) break;
        if (g_programPid > 0 && !IsRunning(g_programPid)) break;
        usleep(kPollPauseUs);
    }
    std::string saved = any ? SaveNumbered(*shot, "timeout") : SaveScreen("timeout-screen");
    ADD_FAILURE() << "waited " << timeoutMs << " ms for: " << what
                  << (g_programPid > 0 && !IsRunning(g_programPid) ? " (the program ended)" : "")
                  << "; last picture: " << saved;
    return false;
}

bool HoldsFor(WindowId w, const char* what, int durationMs, const ShotTest& test, Shot* shot) {
    long long end = NowMs() + durationMs;
    while (NowMs() < end) {
        if (!Capture(w, shot) || !test(*shot)) {
            ADD_FAILURE() << "no longer true: " << what << "; picture: "
                          << (shot->width > 0 ? SaveNumbered(*shot, "broken")
                                              : SaveScreen("broken"));
            return false;
        }
        usleep(kPollPauseUs);
    }
    return true;
}

double ReadSeconds(const Shot& shot, int x, int y, const char* label) {
    std::string text = ReadText(shot, x, y);
    std::string prefix = std::string(label) + " = ";
    if (text.compare(0, prefix.size(), prefix) != 0) return -1;
    std::string number = text.substr(prefix.size());
    // "%.3f": digits, a point, three decimals.
    size_t point = number.find('.');
    if (point == std::string::npos || point == 0 || number.size() != point + 4) return -1;
    for (size_t i = 0; i < number.size(); ++i) {
        if (i != point && (number[i] < '0' || number[i] > '9')) return -1;
    }
    return atof(number.c_str());
}

void E2eTest::TearDown() {
    int code = 0;
    if (g_programPid > 0 && !IsRunning(g_programPid) && WaitProgramExit(0, &code)) {
        // Ended by itself while the test still expected it to run.
        if (HasFailure()) printf("the program had ended with exit code %d\n", code);
    }
    if (HasFailure() && g_xdisplay) {
        printf("screen at the failure: %s\nlogs: %s\n", SaveScreen("failure").c_str(),
               TestOutputDir().c_str());
    }
    StopWatchingFrames();
    StopSession();
}

WindowId E2eTest::Launch(const SessionOptions& options, Shot* first) {
    if (!StartSession(options)) return 0;
    startedMs_ = NowMs();
    if (!StartProgram()) return 0;
    WindowId w = WaitForTitledWindow(g_xdisplay, kProgramTitle, StartupTimeoutMs(), g_programPid);
    if (!w) {
        ADD_FAILURE() << "no window titled \"" << kProgramTitle
                      << "\"; screen: " << SaveScreen("no-window");
        return 0;
    }
    // The first frame is awaited first: its time dates the start.
    if (first &&
        !WaitForShot(
            w, "the first frame: mode0 and the red square", StartupTimeoutMs(),
            [](const Shot& s) { return SquareIs(s, kRed) && TextIs(s, kModeX, kModeY, "mode0"); },
            first)) {
        return 0;
    }
    // No frame before the program's start.
    if (first && first->beforeMs == 0) first->beforeMs = startedMs_;
    // Typed into as a user types: no focus is given. The server must send
    // the keys to the window by itself, as the window manager or the
    // window's own focus on a bare server has it.
    std::string why;
    if (!WaitForKeyboard(w, StartupTimeoutMs(), &why)) {
        ADD_FAILURE() << why << "; screen: " << SaveScreen("no-keyboard");
        return 0;
    }
    return w;
}

int E2eTest::ExitCode(int timeoutMs) {
    int code = -1;
    if (!WaitProgramExit(timeoutMs, &code)) {
        ADD_FAILURE() << "the program did not end within " << timeoutMs << " ms";
        return -1;
    }
    return code;
}
