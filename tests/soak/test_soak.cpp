// The real program under a storm of input on its own virtual display, then
// Escape: it must still be running and drawing, and end with exit code 0.
// There is no joystick on the display. Its resident memory at the start and
// at the end of the storm is reported (QUORLIN_SOAK_SECONDS: the storm's
// length, 20 s unless set).
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>

#include <string>

#include "e2e_fixture.h"
#include "storm.h"

// After the harness: X's headers define names (None, Bool, Status) as macros.
#include <X11/Xlib.h>

namespace {

const int kSampleMs = 10000;  // resident memory is sampled this often

int StormMs(int defaultSeconds) {
    const char* text = getenv("QUORLIN_SOAK_SECONDS");
    int seconds = text ? atoi(text) : 0;
    return (seconds > 0 ? seconds : defaultSeconds) * 1000;
}

// The program's loop runs: it answers a _NET_WM_PING sent to its window
// (on the root, as the protocol has it) within timeoutMs.
bool AnswersPing(WindowId w, int timeoutMs) {
    Display* d = XOpenDisplay(g_displayName.c_str());
    if (!d) return false;
    Window root = DefaultRootWindow(d);
    XSelectInput(d, root, SubstructureNotifyMask);
    Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
    Atom ping = XInternAtom(d, "_NET_WM_PING", False);
    const long stamp = 4242;
    XEvent e = {};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = protocols;
    e.xclient.format = 32;
    e.xclient.data.l[0] = (long)ping;
    e.xclient.data.l[1] = stamp;
    e.xclient.data.l[2] = (long)w;
    XSendEvent(d, w, False, NoEventMask, &e);
    XFlush(d);
    bool answered = false;
    long long deadline = NowMs() + timeoutMs;
    while (!answered && NowMs() < deadline) {
        while (!answered && XPending(d) > 0) {
            XNextEvent(d, &e);
            answered = e.type == ClientMessage && e.xclient.message_type == protocols &&
                       e.xclient.data.l[0] == (long)ping && e.xclient.data.l[1] == stamp;
        }
        pollfd fd = {ConnectionNumber(d), POLLIN, 0};
        if (!answered) poll(&fd, 1, 100);
    }
    XCloseDisplay(d);
    return answered;
}

bool ShowsModeLine(const Shot& shot) {
    return ReadText(shot, kModeX, kModeY).rfind("mode", 0) == 0;
}

}  // namespace

class SoakTest : public E2eTest {
  protected:
    // Storms the running program and ends it with Escape.
    void Soak(WindowId w, int stormMs, bool drawing) {
        pid_t pid = g_programPid;
        long before = ResidentKib(pid);
        std::string samples = std::to_string(before);
        StormCounts total = {};
        for (int done = 0, chunk = 0; done < stormMs; done += kSampleMs, ++chunk) {
            StormCounts sent;
            RunStorm(w, std::min(kSampleMs, stormMs - done), 20240601u + (uint32_t)chunk, &sent);
            ASSERT_TRUE(IsRunning(pid))
                << "the program ended during the storm, after " << done / 1000 << " to "
                << (done + kSampleMs) / 1000 << " s";
            samples += " " + std::to_string(ResidentKib(pid));
            total.keys += sent.keys;
            total.tabs += sent.tabs;
            total.altEnters += sent.altEnters;
            total.clicks += sent.clicks;
            total.resizes += sent.resizes;
            total.minimises += sent.minimises;
        }
        SettleWindow(w);
        long after = ResidentKib(pid);
        printf("resident memory (KiB) every %d s of the storm: %s\n", kSampleMs / 1000,
               samples.c_str());
        printf(
            "storm of %d s: %ld keys, %ld Tab, %ld Alt+Enter, %ld clicks, %ld resizes, "
            "%ld minimise/restore\n",
            stormMs / 1000, total.keys, total.tabs, total.altEnters, total.clicks, total.resizes,
            total.minimises);
        printf("resident memory: %ld KiB at the start, %ld KiB at the end\n", before, after);
        RecordProperty("rss_start_kib", std::to_string(before));
        RecordProperty("rss_end_kib", std::to_string(after));

        if (drawing) {
            Shot shot;
            EXPECT_TRUE(WaitForShot(w, "the mode line, drawn after the storm", 10000, ShowsModeLine,
                                    &shot));
        }
        ASSERT_TRUE(FocusWindow(w));
        ASSERT_TRUE(PressKeys("Escape"));
        EXPECT_EQ(ExitCode(10000), 0);
    }
};

TEST_F(SoakTest, InputStormUnderAWindowManagerThenEscape) {
    Shot first;  // the start-up is over: the first frame is on the screen
    WindowId w = Launch(kXvfbUnderOpenbox, &first);
    ASSERT_NE(w, 0u);
    Soak(w, StormMs(20), true);
}

// No GLX: no rendering context, the frames draw nothing, the loop runs on.
TEST_F(SoakTest, InputStormWithoutOpenGLThenEscape) {
    WindowId w = Launch(kXvfbWithoutGlx, nullptr);
    ASSERT_NE(w, 0u);
    // Past the start-up, which has nothing to show: its loop answers.
    ASSERT_TRUE(AnswersPing(w, StartupTimeoutMs())) << "the program's loop does not run";
    Soak(w, StormMs(20) / 3, false);
}
