// The program's frame rate in mode 0 against the bare loop's, side by side:
// each round runs the program (quorlin_probe), then the bare loop, then the
// bare loop with the stimulus square, then with the four text lines, each
// for a few of its own frame-rate publications, one after the other on the
// same display. Every rate comes from the program's frame-rate meter.
//
// usage: frame_rate_bench QUORLIN_PROBE BARE_LOOP [ROUNDS] [RATES_PER_SEGMENT]
#include <stdio.h>
#include <stdlib.h>

#include <vector>

#include "bench_support.h"

namespace {

// The first publication covers the time since system start and the second
// starts before the window is up: neither is a steady rate.
const int kSkippedRates = 2;

struct Segment {
    const char* name;
    int program;       // argv index of the program to run
    const char* draw;  // QUORLIN_BARE_LOOP_DRAW for the bare loop, or null
    std::vector<double> rates;
};

// The median of `count` steady rates of one run, or -1.
double SegmentRate(const char* path, const char* draw, int count) {
    std::vector<const char*> env;
    if (draw) env.push_back(draw);
    Child child = StartChild(path, env, true);
    if (child.pid < 0) {
        fprintf(stderr, "cannot start %s\n", path);
        return -1.0;
    }
    std::vector<double> rates;
    ProbeRecord r;
    for (int i = 0; i < kSkippedRates + count; ++i) {
        if (!NextRecord(child, kProbeRate, 15000, &r)) break;
        if (i >= kSkippedRates) rates.push_back(r.value);
    }
    int code = StopChild(&child, 10000, nullptr);
    if ((int)rates.size() < count || code != 0) {
        fprintf(stderr, "%s: %zu rates, exit code %d\n", path, rates.size(), code);
        return -1.0;
    }
    return Median(rates);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: %s QUORLIN_PROBE BARE_LOOP [ROUNDS] [RATES_PER_SEGMENT]\n",
                argv[0]);
        return 2;
    }
    int rounds = argc > 3 ? atoi(argv[3]) : 5;
    int count = argc > 4 ? atoi(argv[4]) : 3;
    Segment segments[] = {
        {"program", 1, nullptr, {}},
        {"bare loop", 2, nullptr, {}},
        {"+ square", 2, "QUORLIN_BARE_LOOP_DRAW=stimulus", {}},
        {"+ text", 2, "QUORLIN_BARE_LOOP_DRAW=text", {}},
    };

    printf("frame rate, mode 0 (frames per second, median of %d one-second publications)\n", count);
    printf("%-6s", "round");
    for (const Segment& s : segments) printf(" %11s", s.name);
    printf(" %8s\n", "ratio");
    for (int i = 0; i < rounds; ++i) {
        printf("%-6d", i + 1);
        for (Segment& s : segments) {
            double rate = SegmentRate(argv[s.program], s.draw, count);
            if (rate <= 0.0) return 1;
            s.rates.push_back(rate);
            printf(" %11.1f", rate);
            fflush(stdout);
        }
        printf(" %8.3f\n", segments[0].rates.back() / segments[1].rates.back());
    }

    // Paired by round: each segment against the bare loop of its own round,
    // so that a drift of the machine's load between rounds cancels out.
    std::vector<double> ratios, bareMs;
    for (int i = 0; i < rounds; ++i) {
        ratios.push_back(segments[0].rates[i] / segments[1].rates[i]);
        bareMs.push_back(1000.0 / segments[1].rates[i]);
    }
    printf("%-6s", "median");
    for (const Segment& s : segments) printf(" %11.1f", Median(s.rates));
    printf(" %8.3f\n", Median(ratios));
    printf("frame time, and its excess over the same round's bare loop (medians over rounds):\n");
    double empty = Median(bareMs);
    for (const Segment& s : segments) {
        std::vector<double> ms, excess;
        for (int i = 0; i < rounds; ++i) {
            ms.push_back(1000.0 / s.rates[i]);
            excess.push_back(ms.back() - bareMs[i]);
        }
        printf("  %-10s %7.3f ms  %+7.3f ms  %+6.1f%% of an empty frame\n", s.name, Median(ms),
               Median(excess), 100.0 * Median(excess) / empty);
    }
    return 0;
}
