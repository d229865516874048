// Input to detection: from a key press reaching the X server until the frame
// that takes it as the response reads the clock, in mode 0. The driver
// presses space through XTEST once the probe reports a green frame, at a
// random moment afterwards; the probe reports the clock reading with which
// the test step takes the response. Both moments are CLOCK_MONOTONIC.
//
// The key is taken as having reached the server when XFlush has written the
// request to the server's socket ("sent"); the server has certainly handled
// it when the XSync after it returns ("acknowledged"). Both are reported.
//
// usage: input_latency_bench QUORLIN_PROBE [PRESSES]
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <random>
#include <vector>

#include "bench_support.h"

namespace {

const char kTitle[] = "OpenGL - Quorlin 1.0    Velmardi";

void Report(const char* from, const std::vector<double>& ms) {
    printf("  from %-16s median %.3f ms, p90 %.3f ms, p99 %.3f ms, min %.3f ms, max %.3f ms\n",
           from, Median(ms), Percentile(ms, 90), Percentile(ms, 99), Percentile(ms, 0),
           Percentile(ms, 100));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: %s QUORLIN_PROBE [PRESSES]\n", argv[0]);
        return 2;
    }
    int presses = argc > 2 ? atoi(argv[2]) : 250;
    Display* d = OpenXTestDisplay();
    if (!d) return 1;
    KeyCode space = XKeysymToKeycode(d, XK_space);
    KeyCode escape = XKeysymToKeycode(d, XK_Escape);

    Child child;
    Window w = StartFastProbe(d, argv[1], kTitle, &child);
    if (!w) return 1;

    std::mt19937 random(12345);
    std::uniform_int_distribution<int> delayUs(2000, 30000);
    std::vector<double> fromSent, fromAck;
    int lost = 0;
    for (int i = 0; i < presses && lost < 10; ++i) {
        ProbeRecord green, response;
        if (!NextRecord(child, kProbeGreen, 5000, &green)) {
            fprintf(stderr, "no green frame\n");
            break;
        }
        // Somewhere in a frame, as a person's press would be.
        usleep((useconds_t)delayUs(random));
        XTestFakeKeyEvent(d, space, True, 0);
        XFlush(d);
        int64_t sent = ProbeNowNs();
        XSync(d, False);
        int64_t acknowledged = ProbeNowNs();
        XTestFakeKeyEvent(d, space, False, 0);
        XFlush(d);
        if (!NextRecord(child, kProbeResponse, 2000, &response)) {
            lost += 1;
            continue;
        }
        fromSent.push_back((double)(response.ns - sent) / 1e6);
        fromAck.push_back((double)(response.ns - acknowledged) / 1e6);
    }

    XTestFakeKeyEvent(d, escape, True, 0);
    XTestFakeKeyEvent(d, escape, False, 0);
    XFlush(d);
    int code = -1;
    if (!WaitChild(&child, 10000, &code, nullptr)) code = StopChild(&child, 5000, nullptr);
    XCloseDisplay(d);

    printf("input to detection, mode 0: %zu presses (%d not taken), program exit code %d\n",
           fromSent.size(), lost, code);
    if (fromSent.empty()) return 1;
    Report("key sent", fromSent);
    Report("key acknowledged", fromAck);
    return (int)fromSent.size() >= presses && code == 0 ? 0 : 1;
}
