// The frame count's pacing and input to screen, per desktop. On each
// desktop named (a display and a manager of the harness's own), rounds of:
// the probe build of the program in mode 0, then in mode 1, then a plain
// SDL2 program of the benchmarks' own (bare_input), one after the other.
// A key press goes in through XTEST; the time until the window's pixels
// show it is read by waiting for each of the window's frames (its DAMAGE
// events) and reading its pixels after each:
//   mode 0  the response: the message line's first glyphs, or the square
//           turned red (with the probe's fast waits the hold after a
//           response lasts a frame or two);
//   mode 1  the first square of the row;
//   bare    the window's colour.
// The first round also times mode 1's frames for a few seconds: each frame
// is the first damage of a new server time, taken at the moment it is read.
//
// With --rates, any command that opens the program's window (the Windows
// program under Wine) on $DISPLAY instead: its frame rate and intervals in
// mode 0 and then in mode 1, its frames counted on its window and every
// window inside it (Wine draws into a child).
//
// usage: frame_count_bench QUORLIN_PROBE BARE_INPUT ROUNDS PRESSES DESKTOP...
//        DESKTOP: xvfb, xorg, xorg-openbox, weston, mutter, kwin
//        frame_count_bench --rates COMMAND [ARGUMENT...]
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "bench_support.h"
#include "pixel_reader.h"
#include "virtual_display.h"

namespace {

const char kTitle[] = "OpenGL - Quorlin 1.0    Velmardi";
const char kBareTitle[] = "bare input";
const int kTimedSeconds = 4;
const long long kSampleLimitNs = 2000000000ll;

struct BenchDesktop {
    const char* name;
    DisplayOptions options;
};

const BenchDesktop kBenchDesktops[] = {
    {"xvfb", {DisplayServer::kXvfb, nullptr}},
    {"xorg", {DisplayServer::kXorgDummy, nullptr}},
    {"xorg-openbox", {DisplayServer::kXorgDummy, "openbox"}},
    {"weston", {DisplayServer::kWestonXwayland, nullptr}},
    {"mutter", {DisplayServer::kXorgDummy, "mutter"}},
    {"kwin", {DisplayServer::kXorgDummy, "kwin"}},
};

long long NowNs() {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000000ll + t.tv_nsec;
}

// The window's frames as they reach the server.
struct Frames {
    Display* d = nullptr;
    int event = 0;
    Damage damage = 0;
    std::vector<Damage> inside;  // with --rates, of the windows inside
    bool any = false;
    Time last = 0;
};

bool Watch(Frames* f, Display* d, Window w) {
    int error = 0;
    f->d = d;
    if (!XDamageQueryExtension(d, &f->event, &error)) return false;
    f->damage = XDamageCreate(d, w, XDamageReportRawRectangles);
    f->any = false;
    XSync(d, False);
    return true;
}

void WatchInside(Frames* f, Window w) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(f->d, w, &root, &parent, &children, &count)) return;
    for (unsigned i = 0; i < count; ++i) {
        f->inside.push_back(XDamageCreate(f->d, children[i], XDamageReportRawRectangles));
        WatchInside(f, children[i]);
    }
    if (children) XFree(children);
}

void Unwatch(Frames* f) {
    for (Damage inside : f->inside) XDamageDestroy(f->d, inside);
    f->inside.clear();
    if (f->damage) XDamageDestroy(f->d, f->damage);
    f->damage = 0;
    XSync(f->d, False);
}

// Waits for the next frame until `deadline`: when it was read, or -1.
long long NextFrame(Frames* f, long long deadline) {
    for (;;) {
        while (XPending(f->d) > 0) {
            XEvent e;
            XNextEvent(f->d, &e);
            if (e.type != f->event + XDamageNotify) continue;
            Time t = ((XDamageNotifyEvent*)&e)->timestamp;
            if (f->any && t == f->last) continue;
            f->any = true;
            f->last = t;
            return NowNs();
        }
        long long left = deadline - NowNs();
        if (left <= 0) return -1;
        struct pollfd p = {ConnectionNumber(f->d), POLLIN, 0};
        poll(&p, 1, (int)(left / 1000000 + 1));
    }
}

// Reads pixels after each frame until `shown` holds: the moment it was
// seen, or -1 within the limit.
template <typename Test>
long long SeenAfterFrames(Frames* f, Test shown) {
    long long deadline = NowNs() + kSampleLimitNs;
    for (;;) {
        if (shown()) return NowNs();
        if (NextFrame(f, deadline) < 0) return -1;
    }
}

bool White(long p) { return p >= 0 && (p & 0xC0C0C0) == 0xC0C0C0; }
bool Black(long p) { return p >= 0 && (p & 0xC0C0C0) == 0; }
bool Red(long p) { return p > 0 && ((p >> 16) & 0xFF) > 0xC0 && ((p >> 8) & 0xFF) < 0x40; }
bool Green(long p) { return p > 0 && ((p >> 8) & 0xFF) > 0xC0 && ((p >> 16) & 0xFF) < 0x40; }

struct Layout {
    int width, height;
    int firstSquareX, centreY;
};

Layout LayoutOf(Display* d, Window w) {
    XWindowAttributes a;
    XGetWindowAttributes(d, w, &a);
    double unit = a.height / (24.0 * 0.41421356237309503);  // pixels per eye unit
    return Layout{a.width, a.height, (int)(a.width / 2.0 - 5.0 * unit), a.height / 2};
}

// Ink in the first glyphs of the message line: "Response time" and the
// count's number are there, "PUSH" and "WAIT" are further right.
bool MessageStartInked(Display* d, Window w) {
    const int kX = 220, kY = 105, kWidth = 40, kHeight = 18;
    unsigned char rgb[kWidth * kHeight * 3];
    if (!ReadPixels(d, w, kX, kY, kWidth, kHeight, rgb, 0, 0, kWidth)) return false;
    for (int i = 0; i < kWidth * kHeight; ++i) {
        if (rgb[3 * i] > 0xC0 && rgb[3 * i + 1] > 0xC0 && rgb[3 * i + 2] > 0xC0) return true;
    }
    return false;
}

struct Samples {
    std::vector<double> mode0, mode1, bare;  // ms
    std::vector<double> intervals;           // mode 1's frames, ms
    double mode1Rate = 0;
    int lost = 0;
};

void Note(double ms, std::vector<double>* samples, int* lost) {
    if (ms < 0) {
        *lost += 1;
    } else {
        samples->push_back(ms);
    }
}

void Key(Display* d, KeySym sym, bool down) {
    XTestFakeKeyEvent(d, XKeysymToKeycode(d, sym), down, CurrentTime);
    XFlush(d);
}

void Tap(Display* d, KeySym sym) {
    Key(d, sym, true);
    Key(d, sym, false);
    XSync(d, False);
}

// A press; `shown` says when the window shows it. Milliseconds, or -1.
template <typename Test>
double Press(Display* d, Frames* f, Test shown) {
    long long start = NowNs();
    Key(d, XK_space, true);
    long long seen = SeenAfterFrames(f, shown);
    Key(d, XK_space, false);
    XSync(d, False);
    return seen < 0 ? -1.0 : (double)(seen - start) / 1e6;
}

template <typename Test>
bool WaitFor(Frames* f, Test holds, long long limitNs) {
    long long deadline = NowNs() + limitNs;
    while (!holds()) {
        if (NextFrame(f, deadline) < 0) return false;
    }
    return true;
}

// Forgets the frames read so far: they came before now.
void Drain(Frames* f) {
    XSync(f->d, False);
    while (XPending(f->d) > 0) {
        XEvent e;
        XNextEvent(f->d, &e);
    }
}

void TimeFrames(Frames* f, Samples* s) {
    Drain(f);
    long long first = NextFrame(f, NowNs() + kSampleLimitNs), last = first;
    long long end = first + kTimedSeconds * 1000000000ll;
    int frames = 1;
    while (first >= 0) {
        long long t = NextFrame(f, end);
        if (t < 0) break;
        s->intervals.push_back((double)(t - last) / 1e6);
        last = t;
        ++frames;
    }
    if (last > first) s->mode1Rate = (double)(frames - 1) * 1e9 / (double)(last - first);
}

void ProgramRound(Display* d, const char* probe, int presses, bool timeFrames, Samples* s,
                  std::mt19937* random) {
    Child child;
    Window w = StartFastProbe(d, probe, kTitle, &child);
    if (!w) return;
    Frames f;
    Watch(&f, d, w);
    Layout l = LayoutOf(d, w);
    std::uniform_int_distribution<int> jitterUs(0, 20000);
    // Spread over several retraces, so that a press falls anywhere in one.
    std::uniform_int_distribution<int> phaseUs(0, 100000);
    auto centre = [&] { return ReadPixel(d, w, l.width / 2, l.height / 2); };
    for (int i = 0; i < presses; ++i) {
        if (!WaitFor(
                &f, [&] { return Green(centre()); }, 5 * kSampleLimitNs))
            break;
        usleep(jitterUs(*random));
        double ms = Press(d, &f, [&] { return MessageStartInked(d, w) || Red(centre()); });
        Note(ms, &s->mode0, &s->lost);
    }
    Tap(d, XK_Tab);
    auto square = [&] { return ReadPixel(d, w, l.firstSquareX, l.centreY); };
    usleep(300000);
    if (timeFrames) TimeFrames(&f, s);
    for (int i = 0; i < presses; ++i) {
        // The count waits for a response once the previous run is over.
        if (!WaitFor(
                &f, [&] { return Black(square()); }, 3 * kSampleLimitNs))
            break;
        usleep(50000 + phaseUs(*random));
        double ms = Press(d, &f, [&] { return White(square()); });
        Note(ms, &s->mode1, &s->lost);
    }
    Unwatch(&f);
    StopChild(&child, 10000, nullptr);
}

void BareRound(Display* d, const char* bare, int presses, Samples* s, std::mt19937* random) {
    Child child = StartChild(bare, {}, false);
    Window w = child.pid > 0 ? WaitForTitledWindow(d, kBareTitle, 20000, child.pid, 1) : 0;
    if (!w) {
        fprintf(stderr, "the plain program's window did not appear\n");
        StopChild(&child, 5000, nullptr);
        return;
    }
    FocusBenchWindow(d, w);
    Frames f;
    Watch(&f, d, w);
    Layout l = LayoutOf(d, w);
    std::uniform_int_distribution<int> jitterUs(0, 20000);
    for (int i = 0; i < presses; ++i) {
        usleep(20000 + jitterUs(*random));
        long before = ReadPixel(d, w, l.width / 2, l.height / 2);
        double ms =
            Press(d, &f, [&] { return ReadPixel(d, w, l.width / 2, l.height / 2) != before; });
        Note(ms, &s->bare, &s->lost);
    }
    Unwatch(&f);
    StopChild(&child, 10000, nullptr);
}

void Line(const char* what, const std::vector<double>& ms) {
    printf("  %-26s p50 %7.3f ms  p99 %7.3f ms  (%zu presses)\n", what, Median(ms),
           Percentile(ms, 99), ms.size());
}

void RunDesktop(const BenchDesktop& desktop, const char* probe, const char* bare, int rounds,
                int presses) {
    VirtualDisplay vd;
    std::string why;
    printf("\n%s\n", desktop.name);
    if (!StartVirtualDisplay(desktop.options, &vd, &why)) {
        printf("  not run here: %s\n", why.c_str());
        return;
    }
    setenv("DISPLAY", vd.name.c_str(), 1);
    Display* d = OpenXTestDisplay();
    Samples s;
    std::mt19937 random(22);
    for (int r = 0; d && r < rounds; ++r) {
        ProgramRound(d, probe, presses, r == 0, &s, &random);
        BareRound(d, bare, presses, &s, &random);
    }
    if (d) XCloseDisplay(d);
    StopVirtualDisplay(&vd);
    printf(
        "  mode 1: %.2f frames/s; frame interval p1 %.3f ms, p50 %.3f ms, p99 %.3f ms "
        "(%zu intervals)\n",
        s.mode1Rate, Percentile(s.intervals, 1), Median(s.intervals), Percentile(s.intervals, 99),
        s.intervals.size());
    printf("  input to screen:\n");
    Line("mode 0", s.mode0);
    Line("mode 1", s.mode1);
    Line("plain SDL2 program", s.bare);
    double bare50 = Median(s.bare), bare99 = Percentile(s.bare, 99);
    if (bare50 > 0 && bare99 > 0) {
        printf(
            "  against the plain program: mode 0 p50 x%.2f p99 x%.2f; mode 1 p50 x%.2f p99 "
            "x%.2f\n",
            Median(s.mode0) / bare50, Percentile(s.mode0, 99) / bare99, Median(s.mode1) / bare50,
            Percentile(s.mode1, 99) / bare99);
    }
    if (s.lost) printf("  %d presses not seen within %lld ms\n", s.lost, kSampleLimitNs / 1000000);
}

void PrintRates(const char* what, const Samples& s) {
    printf(
        "  %s: %.2f frames/s; frame interval p1 %.3f ms, p50 %.3f ms, p99 %.3f ms (%zu "
        "intervals)\n",
        what, s.mode1Rate, Percentile(s.intervals, 1), Median(s.intervals),
        Percentile(s.intervals, 99), s.intervals.size());
}

int Rates(char** command) {
    Display* d = OpenXTestDisplay();
    if (!d) return 1;
    std::vector<std::string> argv;
    for (char** a = command; *a; ++a) argv.push_back(*a);
    ChildOptions options;
    if (!getenv("QUORLIN_BENCH_VERBOSE")) options.logPath = "/dev/null";
    Child child = {StartProcess(argv, ProcessEnvironment({}), options), -1};
    Window w = child.pid > 0 ? WaitForTitledWindow(d, kTitle, 60000, child.pid, 20) : 0;
    if (!w) {
        fprintf(stderr, "the program's window did not appear\n");
        StopChild(&child, 5000, nullptr);
        return 1;
    }
    FocusBenchWindow(d, w);
    usleep(2000000);  // past its start
    Frames f;
    Watch(&f, d, w);
    WatchInside(&f, w);
    Samples mode0, mode1;
    TimeFrames(&f, &mode0);  // the same timing, of mode 0's frames
    Tap(d, XK_Tab);
    usleep(500000);
    TimeFrames(&f, &mode1);
    Unwatch(&f);
    PrintRates("mode 0", mode0);
    PrintRates("mode 1", mode1);
    Tap(d, XK_Escape);
    int code = 0;
    if (!WaitChild(&child, 10000, &code, nullptr)) code = StopChild(&child, 5000, nullptr);
    printf("  exit code %d\n", code);
    XCloseDisplay(d);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2 && strcmp(argv[1], "--rates") == 0) return Rates(argv + 2);
    if (argc < 6) {
        fprintf(stderr, "usage: %s QUORLIN_PROBE BARE_INPUT ROUNDS PRESSES DESKTOP...\n", argv[0]);
        return 2;
    }
    int rounds = atoi(argv[3]), presses = atoi(argv[4]);
    for (int i = 5; i < argc; ++i) {
        const BenchDesktop* desktop = nullptr;
        for (const BenchDesktop& d : kBenchDesktops) {
            if (strcmp(d.name, argv[i]) == 0) desktop = &d;
        }
        if (!desktop) {
            fprintf(stderr, "no desktop %s\n", argv[i]);
            return 2;
        }
        RunDesktop(*desktop, argv[1], argv[2], rounds, presses);
        fflush(stdout);
    }
    return 0;
}
