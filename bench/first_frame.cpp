// Start-up to the first red frame, of several programs that open the same
// window (found by its title), started one after the other in each round so
// that a busy moment of the machine falls on all of them alike. A run
// counts from the moment before the program is started until its window is
// viewable, and until the centre of its window reads red from the X server
// (polled every 0.2 ms); then the program gets a close request (SIGTERM).
// The display's window manager, if any, is whatever runs there: the caller
// says which in LABEL.
//
// usage: first_frame_bench LABEL RUNS NAME=PROGRAM [NAME=PROGRAM...]
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "bench_support.h"

namespace {

const char kTitle[] = "OpenGL - Quorlin 1.0    Velmardi";
const int kAfterFirstFrameMs = 300;

bool IsRed(long pixel) {
    return pixel >= 0 && ((pixel >> 16) & 0xFF) > 0xC0 && ((pixel >> 8) & 0xFF) < 0x40 &&
           (pixel & 0xFF) < 0x40;
}

struct Program {
    std::string name, path;
    std::vector<double> windowMs, frameMs;
};

// One run: false when the window or its red frame did not come.
bool RunOnce(Display* d, Program* p) {
    int64_t start = ProbeNowNs();
    Child child = StartChild(p->path.c_str(), {}, false);
    Window w = child.pid > 0 ? WaitForTitledWindow(d, kTitle, 20000, child.pid, 1) : 0;
    int64_t shown = ProbeNowNs();
    XWindowAttributes a;
    if (!w || !XGetWindowAttributes(d, w, &a)) {
        StopChild(&child, 5000, nullptr);
        return false;
    }
    int64_t deadline = shown + 20000000000LL;
    // Polled gently: the server that answers also has to show the frame.
    while (!IsRed(WindowPixel(d, w, a.width / 2, a.height / 2)) && ProbeNowNs() < deadline) {
        usleep(200);
    }
    int64_t first = ProbeNowNs();
    usleep(kAfterFirstFrameMs * 1000);
    int code = StopChild(&child, 10000, nullptr);
    if (first >= deadline || code != 0) return false;
    p->windowMs.push_back((double)(shown - start) / 1e6);
    p->frameMs.push_back((double)(first - start) / 1e6);
    // Let the window go before the next program looks for the same title.
    while (WaitForTitledWindow(d, kTitle, 0)) usleep(1000);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        fprintf(stderr, "usage: %s LABEL RUNS NAME=PROGRAM [NAME=PROGRAM...]\n", argv[0]);
        return 2;
    }
    const char* label = argv[1];
    int runs = atoi(argv[2]);
    std::vector<Program> programs;
    for (int i = 3; i < argc; ++i) {
        const char* eq = strchr(argv[i], '=');
        if (!eq) {
            fprintf(stderr, "not NAME=PROGRAM: %s\n", argv[i]);
            return 2;
        }
        programs.push_back({std::string(argv[i], eq - argv[i]), eq + 1, {}, {}});
    }
    Display* d = OpenBenchDisplay();
    if (!d) {
        fprintf(stderr, "no display\n");
        return 1;
    }
    for (int r = 0; r < runs; ++r) {
        for (Program& p : programs) {
            if (!RunOnce(d, &p)) {
                fprintf(stderr, "%s, round %d: no window or no red frame, or a bad exit\n",
                        p.name.c_str(), r + 1);
                return 1;
            }
        }
    }
    XCloseDisplay(d);
    printf("start-up, %s: ms from the start of the process, %d runs each, alternating\n", label,
           runs);
    printf("  %-12s %28s   %28s\n", "", "to the window viewable", "to the first red frame");
    printf("  %-12s %8s %9s %9s   %8s %9s %9s\n", "program", "median", "min", "max", "median",
           "min", "max");
    for (const Program& p : programs) {
        printf("  %-12s %8.1f %9.1f %9.1f   %8.1f %9.1f %9.1f\n", p.name.c_str(),
               Median(p.windowMs), Percentile(p.windowMs, 0), Percentile(p.windowMs, 100),
               Median(p.frameMs), Percentile(p.frameMs, 0), Percentile(p.frameMs, 100));
    }
    return 0;
}
