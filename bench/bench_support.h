// What the bench drivers share: starting a program with a pipe for its
// probe records, waiting for it with its peak memory, and the few X calls
// that find its window, read a pixel and press a key through XTEST.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <vector>

#include "child_process.h"
#include "probe_report.h"
#include "window_finder.h"  // WaitForTitledWindow

struct Child {
    pid_t pid;
    int records;  // read end of the probe pipe, -1 without one
};

// Starts path with the current environment plus `extra` ("NAME=value"),
// output to /dev/null unless QUORLIN_BENCH_VERBOSE is set; with a pipe when
// `probe`. pid -1 on failure.
Child StartChild(const char* path, const std::vector<const char*>& extra, bool probe);

// Waits up to timeoutMs for the child to end: its exit code (128 + signal
// when killed) and its peak resident memory in KiB. False on timeout.
bool WaitChild(Child* child, int timeoutMs, int* code, long* peakKib);

// Asks the child to end (SIGTERM: the platform layer turns it into a close
// request) and waits; kills it if it does not end within timeoutMs.
int StopChild(Child* child, int timeoutMs, long* peakKib);

// The next record of a kind, within timeoutMs; false on timeout or end.
bool NextRecord(const Child& child, ProbeKind kind, int timeoutMs, ProbeRecord* record);

// The display named by DISPLAY, with X errors ignored (windows come and go).
Display* OpenBenchDisplay();

// Makes keys reach w as a person does: the pointer over it (where focus
// follows the pointer), and waits until they do; says so when they do not.
void FocusBenchWindow(Display* d, Window w);

// The bench display when it has XTEST, or null after saying why.
Display* OpenXTestDisplay();

// Starts the probe program with fast waits, waits for its titled window and
// focuses it; 0 after saying why (the child is stopped then).
Window StartFastProbe(Display* d, const char* probe, const char* title, Child* child);

// The pixel at (x, y) of w as 0xRRGGBB, or -1 when it cannot be read.
long WindowPixel(Display* d, Window w, int x, int y);

// Statistics of a sample: the nearest-rank percentile (p from 0 to 100) and
// the median (the mean of the middle two for an even count).
double Percentile(std::vector<double> values, double p);
double Median(const std::vector<double>& values);
