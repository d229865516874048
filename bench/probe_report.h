// Records that the bench's own builds (quorlin_probe, bare_loop) send to the
// bench driver that started them, through descriptor 3. Without a driver
// (descriptor 3 not open) nothing is sent.
#pragma once

#include <stdint.h>

enum ProbeKind : uint32_t {
    kProbeRate = 1,      // the frame-rate meter published `value` frames per second
    kProbeGreen = 2,     // the first green frame of a trial has been presented
    kProbeResponse = 3,  // the frame that takes a response has read the clock
    kProbeGoStart = 4,   // the test step has taken the start reading of a green phase
};

struct ProbeRecord {
    uint32_t kind;
    uint32_t reserved;
    int64_t ns;    // CLOCK_MONOTONIC, the moment of the event
    double value;  // kProbeRate: the rate
};

// The moment on CLOCK_MONOTONIC, in nanoseconds.
int64_t ProbeNowNs();

// Sends one record to the driver, if there is one.
void SendProbeRecord(ProbeKind kind, int64_t ns, double value);
