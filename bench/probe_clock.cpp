// The clock of quorlin_probe, the bench's build of the program: the same
// milliseconds as platform/linux/clock.cpp (which it replaces at link time),
// read at the same moments by the same program code. Around each reading it
// looks at the program's state to tell the bench driver what it needs:
//   - each rate the program's frame-rate meter publishes;
//   - the reading of the first step in the green phase after the first green
//     frame was presented (the frame's closing meter reading), so the driver
//     knows when a press can count;
//   - the reading with which the test step takes a response (mode 0, phase
//     2, a flag set): the moment a key is detected;
//   - the start reading of each green phase: the one the test step takes in
//     phase 1 once it has written PUSH, from which the response time counts.
//     With the first green record it gives the green-onset lag: the start
//     reading to the return of the SwapBuffers that presents the first green
//     frame (the frame's closing meter reading follows that return at once).
// With QUORLIN_PROBE_FAST_WAITS set, the clock also jumps 5 s forward at
// each reading taken in the wait (phase 1) or the hold (phase 3), so trials
// follow each other within a few frames instead of 5 to 7 s. The start
// reading and the readings of the green phase are never moved, so the lag
// and a response time stay true.
#include <stdlib.h>
#include <string.h>

#include "frame_cycle.h"
#include "probe_report.h"
#include "shared.h"
#include "sys.h"

namespace {

const DWORD kSkipMs = 5000;  // longer than any wait (3999 ms) or the hold (3000 ms)
const char kPushText[] = "              PUSH";

bool g_probeReady = false;
bool g_fastWaits = false;
DWORD g_skippedMs = 0;
float g_lastRate = 0.0f;
bool g_greenSeen = false;
bool g_responseSeen = false;

void Observe(int64_t ns) {
    if (!g_probeReady) {
        g_fastWaits = getenv("QUORLIN_PROBE_FAST_WAITS") != nullptr;
        g_probeReady = true;
    }
    if (g_fps != g_lastRate) {
        g_lastRate = g_fps;
        SendProbeRecord(kProbeRate, ns, (double)g_fps);
    }
    if (g_state != 2) {
        g_greenSeen = g_responseSeen = false;
        // In phase 1 the message reads PUSH only once the wait has run out:
        // this is the start reading.
        if (g_state == 1 && strcmp(g_messageText, kPushText) == 0) {
            SendProbeRecord(kProbeGoStart, ns, 0.0);
            return;
        }
        if (g_fastWaits && (g_state == 1 || g_state == 3)) g_skippedMs += kSkipMs;
        return;
    }
    if (g_keyLatch || g_mouseDown) {
        if (!g_responseSeen) SendProbeRecord(kProbeResponse, ns, 0.0);
        g_responseSeen = true;
    } else if (!g_greenSeen) {
        SendProbeRecord(kProbeGreen, ns, 0.0);
        g_greenSeen = true;
    }
}

}  // namespace

DWORD timeGetTime(void) {
    int64_t ns = ProbeNowNs();
    Observe(ns);
    return (DWORD)(ns / 1000000) + g_skippedMs;
}

MMRESULT timeBeginPeriod(UINT) { return TIMERR_NOERROR; }
MMRESULT timeEndPeriod(UINT) { return TIMERR_NOERROR; }
