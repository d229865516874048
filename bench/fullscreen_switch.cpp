// The program's first frame after its window is mapped, and Alt+Enter into
// full screen and back, on whatever desktop runs on the display (the caller
// says which in LABEL). Each run starts the program, waits until its window
// is viewable, then reads the centre of the window from the X server (every
// 0.5 ms) until it is red: the first frame. Then three round trips, a key
// press each way through XTEST: a switch is done once the window has the
// size it goes to (640 x 480 in full screen, the size it had before on the
// way back) and its centre shows the picture (red or green) again; the gap
// is the longest time in which the centre showed no picture, from the key
// until 300 ms after the switch. The window's own pixels are read, so the
// same works through XWayland. Into full screen is done once the window
// covers the whole screen, whatever size that has then (640 x 480 after a
// mode change, the whole output where XWayland keeps the mode), or is the
// 640 x 480 popup at the top-left where no such mode is offered. After the round trips
// the client's rectangle
// on the screen is compared with the one it had before the first.
//
// usage: fullscreen_switch_bench LABEL RUNS PROGRAM
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "bench_support.h"

namespace {

const char kTitle[] = "OpenGL - Quorlin 1.0    Velmardi";
const int kSwitchLimitMs = 3000;
const int kAfterSwitchMs = 300;

bool IsPicture(long pixel) {
    if (pixel < 0) return false;
    int r = (int)((pixel >> 16) & 0xFF), g = (int)((pixel >> 8) & 0xFF), b = (int)(pixel & 0xFF);
    bool red = r > 0xC0 && g < 0x40 && b < 0x40;
    bool green = g > 0xC0 && r < 0x40 && b < 0x40;
    return red || green;
}

double Ms(int64_t ns) { return (double)ns / 1e6; }

bool CentreIsPicture(Display* d, Window w) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a)) return false;
    return IsPicture(WindowPixel(d, w, a.width / 2, a.height / 2));
}

void PressAltEnter(Display* d, Window w) {
    // The pointer on the window: where no manager gives it the focus, the
    // keys go to the window under the pointer. Setting the focus here
    // would confuse Weston's XWayland, which keeps no keyboard focus.
    Rect r = ClientArea(d, w);
    if (r.width > 0) {
        XTestFakeMotionEvent(d, DefaultScreen(d), r.x + r.width / 2, r.y + r.height / 2, 0);
    }
    KeyCode alt = XKeysymToKeycode(d, XK_Alt_L), enter = XKeysymToKeycode(d, XK_Return);
    XTestFakeKeyEvent(d, alt, True, 0);
    XTestFakeKeyEvent(d, enter, True, 0);
    XTestFakeKeyEvent(d, enter, False, 0);
    XTestFakeKeyEvent(d, alt, False, 0);
    XFlush(d);
}

bool CoversTheScreen(Display* d, const Rect& r) {
    Window root = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    if (!XGetGeometry(d, DefaultRootWindow(d), &root, &x, &y, &width, &height, &border, &depth)) {
        return false;
    }
    bool screen = r.width == (int)width && r.height == (int)height;
    // Where the server offers no 640 x 480 mode (Xvfb) the popup covers
    // the top-left of the unchanged desktop.
    bool popup = r.width == 640 && r.height == 480;
    return r.x == 0 && r.y == 0 && (screen || popup);
}

// One switch: ms from the key until the window covers the screen (into full
// screen) or has width x height again (back), and shows the picture, and
// the longest time without the picture; false when the switch did not end
// within the limit.
bool Switch(Display* d, Window w, bool in, int width, int height, double* doneMs, double* gapMs) {
    int64_t start = ProbeNowNs();
    PressAltEnter(d, w);
    int64_t lastPicture = start, done = 0, gap = 0;
    for (;;) {
        int64_t now = ProbeNowNs();
        if (done && now - done > (int64_t)kAfterSwitchMs * 1000000) break;
        if (now - start > (int64_t)kSwitchLimitMs * 1000000) {
            Rect r = ClientArea(d, w);
            printf("  the window stayed %dx%d at %d,%d\n", r.width, r.height, r.x, r.y);
            return false;
        }
        bool picture = CentreIsPicture(d, w);
        Rect r = ClientArea(d, w);
        bool sized =
            r.width > 0 && (in ? CoversTheScreen(d, r) : r.width == width && r.height == height);
        now = ProbeNowNs();
        if (picture) {
            if (now - lastPicture > gap) gap = now - lastPicture;
            lastPicture = now;
            if (sized && !done) done = now;
        }
        usleep(500);
    }
    *doneMs = Ms(done - start);
    *gapMs = Ms(gap);
    return true;
}

struct Figures {
    std::vector<double> firstFrame, in, out, gap;
    int runs = 0, kept = 0;
};

bool RunOnce(Display* d, const char* program, Figures* f) {
    Child child = StartChild(program, {}, false);
    Window w = child.pid > 0 ? WaitForTitledWindow(d, kTitle, 20000) : 0;
    int64_t mapped = ProbeNowNs();
    if (!w) {
        StopChild(&child, 5000, nullptr);
        return false;
    }
    while (!CentreIsPicture(d, w) && ProbeNowNs() - mapped < 20000000000LL) usleep(500);
    f->firstFrame.push_back(Ms(ProbeNowNs() - mapped));
    usleep(300 * 1000);
    Rect before = ClientArea(d, w);
    bool ok = before.width > 0;
    for (int trip = 0; ok && trip < 3; ++trip) {
        double done = 0, gap = 0;
        ok = Switch(d, w, true, 0, 0, &done, &gap);
        if (!ok) {
            printf("  run %d, round trip %d: no full screen\n", f->runs + 1, trip + 1);
            break;
        }
        f->in.push_back(done);
        f->gap.push_back(gap);
        ok = Switch(d, w, false, before.width, before.height, &done, &gap);
        if (!ok) {
            printf("  run %d, round trip %d: not back to %dx%d\n", f->runs + 1, trip + 1,
                   before.width, before.height);
            break;
        }
        f->out.push_back(done);
        f->gap.push_back(gap);
    }
    Rect after = ClientArea(d, w);
    ok = ok && after.width > 0;
    ++f->runs;
    if (ok && after == before) ++f->kept;
    if (ok && !(after == before)) {
        printf("  run %d: client %dx%d at %d,%d before, %dx%d at %d,%d after three round trips\n",
               f->runs, before.width, before.height, before.x, before.y, after.width, after.height,
               after.x, after.y);
    }
    int code = StopChild(&child, 10000, nullptr);
    while (WaitForTitledWindow(d, kTitle, 0)) usleep(1000);
    return ok && code == 0;
}

void Line(const char* what, const std::vector<double>& v) {
    printf("  %-34s %8.1f %8.1f %8.1f\n", what, Median(v), Percentile(v, 0), Percentile(v, 100));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: %s LABEL RUNS PROGRAM\n", argv[0]);
        return 2;
    }
    const char* label = argv[1];
    int runs = atoi(argv[2]);
    Display* d = OpenXTestDisplay();
    if (!d) return 1;
    Figures f;
    for (int r = 0; r < runs; ++r) {
        if (!RunOnce(d, argv[3], &f)) {
            fprintf(stderr,
                    "%s, run %d: no window, no picture, a switch that did not end, or a "
                    "bad exit\n",
                    label, r + 1);
            return 1;
        }
    }
    XCloseDisplay(d);
    printf("full screen and back, %s: ms, %d runs of three round trips\n", label, runs);
    printf("  %-34s %8s %8s %8s\n", "", "median", "min", "max");
    Line("first frame after the map", f.firstFrame);
    Line("Alt+Enter into full screen", f.in);
    Line("Alt+Enter back to the window", f.out);
    Line("longest time without the picture", f.gap);
    printf("  the window's rectangle after three round trips: as before in %d of %d runs\n", f.kept,
           f.runs);
    return 0;
}
