// Lost clicks: how many left clicks given in the green phase are never seen
// as a response, when the press and its release reach the program together,
// as a touchpad tap or a quick click does whenever a frame takes long. Each
// click is sent as the soak's storm sends its clicks: the pointer moved into
// the client, the press and the release, all in one flush through XTEST.
//
// quorlin_probe runs with fast waits. For each trial the driver waits for
// the probe's first green frame, clicks, and waits up to kSeenMs for the
// probe's report that the response was taken; a click not taken by then is
// lost, and a key answers the trial instead. Two rounds:
//   quiet: nothing else happens;
//   storm: before and after the click, the storm's load that leaves the
//          trial alone: resizes of the window (from 200 x 150 to 1000 x 700)
//          and pointer moves, one every 0.5 to 4 ms as the soak's storm
//          paces them. Its keys, Tab, Alt+Enter and minimising are left out:
//          a key is itself a response, Tab and Alt+Enter change the mode or
//          the window, and a minimised window cannot be clicked.
// Clicks land in the top left 150 x 100 pixels of the client, inside every
// size the storm gives the window.
//
// usage: lost_click_bench QUORLIN_PROBE [CLICKS]
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <random>

#include "bench_support.h"

namespace {

const char kTitle[] = "OpenGL - Quorlin 1.0    Velmardi";
const int kSeenMs = 250;  // far more than a frame, even under the storm

struct Round {
    const char* name;
    bool storm;
    int clicks, lost;
};

void StormStep(Display* d, Window w, std::mt19937& random) {
    std::uniform_int_distribution<int> action(0, 1), width(200, 1000), height(150, 700),
        px(0, 1023), py(0, 767), pauseUs(500, 4000);
    if (action(random) == 0) {
        XResizeWindow(d, w, (unsigned)width(random), (unsigned)height(random));
    } else {
        XTestFakeMotionEvent(d, -1, px(random), py(random), 0);
    }
    XFlush(d);
    usleep((useconds_t)pauseUs(random));
}

// Press and release at (x, y) of w's client, with the move there, in one flush.
void ClickTogether(Display* d, Window w, int x, int y) {
    Window child;
    int rx = 0, ry = 0;
    XTranslateCoordinates(d, w, DefaultRootWindow(d), x, y, &rx, &ry, &child);
    XTestFakeMotionEvent(d, -1, rx, ry, 0);
    XTestFakeButtonEvent(d, 1, True, 0);
    XTestFakeButtonEvent(d, 1, False, 0);
    XFlush(d);
}

// Waits up to timeoutMs for the response record, storming meanwhile if asked.
bool ResponseTaken(const Child& child, Display* d, Window w, bool storm, int timeoutMs,
                   std::mt19937& random) {
    int64_t deadline = ProbeNowNs() + (int64_t)timeoutMs * 1000000;
    ProbeRecord r;
    while (ProbeNowNs() < deadline) {
        if (NextRecord(child, kProbeResponse, 1, &r)) return true;
        if (storm) StormStep(d, w, random);
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: %s QUORLIN_PROBE [CLICKS]\n", argv[0]);
        return 2;
    }
    int clicks = argc > 2 ? atoi(argv[2]) : 200;
    Display* d = OpenXTestDisplay();
    if (!d) return 1;
    KeyCode space = XKeysymToKeycode(d, XK_space);
    KeyCode escape = XKeysymToKeycode(d, XK_Escape);

    Child child;
    Window w = StartFastProbe(d, argv[1], kTitle, &child);
    if (!w) return 1;

    std::mt19937 random(20240601u);
    std::uniform_int_distribution<int> cx(10, 150), cy(10, 100), stormSteps(0, 5);
    Round rounds[2] = {{"quiet", false, 0, 0}, {"storm", true, 0, 0}};
    bool broken = false;
    for (Round& round : rounds) {
        for (int i = 0; i < clicks && !broken; ++i) {
            ProbeRecord green;
            if (!NextRecord(child, kProbeGreen, 5000, &green)) {
                fprintf(stderr, "%s, click %d: no green frame\n", round.name, i + 1);
                broken = true;
                break;
            }
            if (round.storm) {
                for (int s = stormSteps(random); s > 0; --s) StormStep(d, w, random);
            }
            ClickTogether(d, w, cx(random), cy(random));
            round.clicks += 1;
            if (ResponseTaken(child, d, w, round.storm, kSeenMs, random)) continue;
            round.lost += 1;
            // Not seen: a key answers the trial, so the next one can begin.
            XSetInputFocus(d, w, RevertToParent, CurrentTime);
            XTestFakeKeyEvent(d, space, True, 0);
            XTestFakeKeyEvent(d, space, False, 0);
            XFlush(d);
            if (!ResponseTaken(child, d, w, false, 5000, random)) {
                fprintf(stderr, "%s, click %d: not even a key was taken\n", round.name, i + 1);
                broken = true;
            }
        }
        XResizeWindow(d, w, 640, 480);
        XSync(d, False);
    }

    XTestFakeKeyEvent(d, escape, True, 0);
    XTestFakeKeyEvent(d, escape, False, 0);
    XFlush(d);
    int code = -1;
    if (!WaitChild(&child, 10000, &code, nullptr)) code = StopChild(&child, 5000, nullptr);
    XCloseDisplay(d);

    printf(
        "lost clicks: press and release in one flush, in the green phase; not seen within "
        "%d ms = lost (program exit code %d)\n",
        kSeenMs, code);
    for (const Round& round : rounds) {
        printf("  %-6s %4d clicks, %4d lost: %5.1f %%\n", round.name, round.clicks, round.lost,
               round.clicks ? 100.0 * round.lost / round.clicks : 0.0);
    }
    return !broken && code == 0 ? 0 : 1;
}
