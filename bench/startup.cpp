// Start-up and memory: from the moment the program is started until its
// first frame is on the screen (the red square at the centre of its window,
// read back from the X server), and the peak resident memory of each run.
// Each run lasts a few seconds more, then ends with a close request.
//
// usage: startup_bench QUORLIN [RUNS]
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <vector>

#include "bench_support.h"

namespace {

const char kTitle[] = "OpenGL - Quorlin 1.0    Velmardi";
const int kRunMs = 3000;  // after the first frame: past the first green frame

bool IsRed(long pixel) {
    return pixel >= 0 && ((pixel >> 16) & 0xFF) > 0xC0 && ((pixel >> 8) & 0xFF) < 0x40 &&
           (pixel & 0xFF) < 0x40;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: %s QUORLIN [RUNS]\n", argv[0]);
        return 2;
    }
    int runs = argc > 2 ? atoi(argv[2]) : 10;
    Display* d = OpenBenchDisplay();
    if (!d) {
        fprintf(stderr, "no display\n");
        return 1;
    }
    std::vector<double> windowMs, frameMs, rssKib, peakKib;
    printf("start-up (ms from start) and memory (KiB)\n");
    printf("%-4s %10s %12s %10s %10s %5s\n", "run", "window", "first frame", "rss", "peak", "exit");
    for (int i = 0; i < runs; ++i) {
        int64_t start = ProbeNowNs();
        Child child = StartChild(argv[1], {}, false);
        Window w = child.pid > 0 ? WaitForTitledWindow(d, kTitle, 20000, child.pid, 1) : 0;
        int64_t shown = ProbeNowNs();
        XWindowAttributes a;
        if (!w || !XGetWindowAttributes(d, w, &a)) {
            fprintf(stderr, "the window did not appear\n");
            StopChild(&child, 5000, nullptr);
            return 1;
        }
        int64_t deadline = shown + 20000000000LL;
        // Polled gently: the server that answers also has to show the frame.
        while (!IsRed(WindowPixel(d, w, a.width / 2, a.height / 2)) && ProbeNowNs() < deadline) {
            usleep(200);
        }
        int64_t first = ProbeNowNs();
        usleep(kRunMs * 1000);
        long rss = ResidentKib(child.pid);
        long hwm = PeakResidentKib(child.pid);
        long peak = 0;
        int code = StopChild(&child, 10000, &peak);
        // The kernel's two peak figures are updated at different moments.
        if (hwm > peak) peak = hwm;
        windowMs.push_back((double)(shown - start) / 1e6);
        frameMs.push_back((double)(first - start) / 1e6);
        rssKib.push_back((double)rss);
        peakKib.push_back((double)peak);
        printf("%-4d %10.1f %12.1f %10ld %10ld %5d\n", i + 1, windowMs.back(), frameMs.back(), rss,
               peak, code);
        fflush(stdout);
        if (first >= deadline || code != 0) return 1;
    }
    XCloseDisplay(d);
    printf("%-4s %10.1f %12.1f %10.0f %10.0f\n", "med", Median(windowMs), Median(frameMs),
           Median(rssKib), Median(peakKib));
    printf("first frame: min %.1f ms, max %.1f ms; peak resident memory: max %.0f KiB\n",
           Percentile(frameMs, 0), Percentile(frameMs, 100), Percentile(peakKib, 100));
    return 0;
}
