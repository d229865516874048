// Green-onset lag: from the start reading of a green phase (the reading from
// which the response time counts) to the return of the SwapBuffers that
// presents the first green frame, in mode 0. Whatever happens in between is
// counted in the person's response time, so it should be one frame's drawing
// and presentation and nothing more, in trial 1 as in every other.
//
// The driver starts quorlin_probe LAUNCHES times, with fast waits; in each
// run it takes TRIALS trials, answering each with a key after its first
// green frame. The probe reports the start reading and the first reading
// after the first green frame's swap (CLOCK_MONOTONIC both). Trial 1 of each
// run is reported apart from the others: it is the one that carries whatever
// the program starts lazily. QUORLIN_PROBE_JOYSTICK_START_MS, passed on to
// the probe, makes the joystick start that slow (bench/probe_joystick.cpp).
//
// usage: green_onset_bench QUORLIN_PROBE [LAUNCHES] [TRIALS]
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <stdio.h>
#include <stdlib.h>

#include <vector>

#include "bench_support.h"

namespace {

const char kTitle[] = "OpenGL - Quorlin 1.0    Velmardi";

void Report(const char* what, const std::vector<double>& ms) {
    printf("  %-22s %5zu trials: p50 %7.3f ms, p99 %7.3f ms, max %7.3f ms, min %7.3f ms\n", what,
           ms.size(), Percentile(ms, 50), Percentile(ms, 99), Percentile(ms, 100),
           Percentile(ms, 0));
}

void Tap(Display* d, KeyCode key) {
    XTestFakeKeyEvent(d, key, True, 0);
    XTestFakeKeyEvent(d, key, False, 0);
    XFlush(d);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: %s QUORLIN_PROBE [LAUNCHES] [TRIALS]\n", argv[0]);
        return 2;
    }
    int launches = argc > 2 ? atoi(argv[2]) : 20;
    int trials = argc > 3 ? atoi(argv[3]) : 25;
    Display* d = OpenXTestDisplay();
    if (!d) return 1;
    KeyCode space = XKeysymToKeycode(d, XK_space);
    KeyCode escape = XKeysymToKeycode(d, XK_Escape);
    const char* slow = getenv("QUORLIN_PROBE_JOYSTICK_START_MS");

    std::vector<double> first, later;
    int failed = 0;
    for (int run = 0; run < launches; ++run) {
        Child child;
        Window w = StartFastProbe(d, argv[1], kTitle, &child);
        if (!w) return 1;
        for (int t = 0; t < trials; ++t) {
            ProbeRecord start, green, response;
            if (!NextRecord(child, kProbeGoStart, 10000, &start) ||
                !NextRecord(child, kProbeGreen, 5000, &green)) {
                fprintf(stderr, "run %d, trial %d: no green frame\n", run + 1, t + 1);
                failed += 1;
                break;
            }
            double ms = (double)(green.ns - start.ns) / 1e6;
            (t == 0 ? first : later).push_back(ms);
            Tap(d, space);
            if (!NextRecord(child, kProbeResponse, 5000, &response)) {
                fprintf(stderr, "run %d, trial %d: the key was not taken\n", run + 1, t + 1);
                failed += 1;
                break;
            }
        }
        Tap(d, escape);
        int code = -1;
        if (!WaitChild(&child, 10000, &code, nullptr)) code = StopChild(&child, 5000, nullptr);
        if (code != 0) {
            fprintf(stderr, "run %d: exit code %d\n", run + 1, code);
            failed += 1;
        }
    }
    XCloseDisplay(d);

    printf(
        "green-onset lag, start reading to the first green frame's swap returned; "
        "joystick start made slow by: %s ms\n",
        slow && *slow ? slow : "0 (as it is)");
    printf("  %d launches of %d trials, %d failures\n", launches, trials, failed);
    if (first.empty() || later.empty()) return 1;
    Report("trial 1", first);
    Report("trials 2 and later", later);
    printf("  trial 1 p50 minus the others' p50: %+.3f ms\n",
           Percentile(first, 50) - Percentile(later, 50));
    return failed == 0 ? 0 : 1;
}
