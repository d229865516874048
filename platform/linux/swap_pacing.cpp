#include "swap_pacing.h"

#include <stdint.h>

#include "present_wait.h"

namespace {

// A retrace that has not come after this long will not come soon: the
// frame goes on (a display of 10 Hz still waits each retrace out).
const long long kRetraceLimitUs = 100000;
// After this many such frames in a row the frames stop waiting and run free,
// as where no retrace is known, until the server answers again.
const int kMissesBeforeGivingUp = 8;
// The driver's control is trusted once this many swaps under it have taken
// at least half as many retraces; fewer, and it does not keep to it.
const int kDriverCheckSwaps = 32;

bool g_driverControl = false;  // the driver lets the swap interval be set
LinuxPacing g_pacing = kPacingNone;
int g_misses = 0;
uint32_t g_stalledSerial = 0;  // the question out while stalled

// The layer's pacing: the retrace count after the latest frame's wait.
bool g_mscKnown = false;
uint64_t g_msc = 0;

// The check of the driver's pacing: swaps since it began, the retrace
// count then, and the latest question asked.
int g_checkSwaps = 0;
bool g_checkStarted = false;
uint64_t g_checkStartMsc = 0;
uint32_t g_checkSerial = 0;

bool SetDriverInterval(int interval) { return SDL_GL_SetSwapInterval(interval) == 0; }

void StartLayerPacing() {
    g_pacing = kPacingLayer;
    g_mscKnown = false;
    g_misses = 0;
    g_stalledSerial = 0;
}

void StartDriverCheck() {
    g_pacing = kPacingDriver;
    g_checkSwaps = 0;
    g_checkStarted = false;
    g_checkSerial = 0;
}

void WaitForNextRetrace() {
    uint64_t ust = 0;
    if (g_misses >= kMissesBeforeGivingUp) {
        // Stalled: the frames run free, and one question stays out; its
        // answer, whenever it comes, brings the waits back.
        if (!g_stalledSerial) g_stalledSerial = LinuxAskRetrace(0, true);
        if (!LinuxAwaitRetrace(g_stalledSerial, 0)) return;
        g_stalledSerial = 0;
        g_mscKnown = LinuxLatestRetrace(&g_msc, &ust);
        g_misses = 0;
        return;
    }
    // The retrace after the previous frame's: where it has passed already
    // (a slow frame) the answer is immediate, so no retrace is waited twice.
    uint32_t serial = g_mscKnown ? LinuxAskRetrace(g_msc + 1, false) : LinuxAskRetrace(0, true);
    if (LinuxAwaitRetrace(serial, kRetraceLimitUs) && LinuxLatestRetrace(&g_msc, &ust)) {
        g_mscKnown = true;
        g_misses = 0;
        return;
    }
    g_mscKnown = false;
    ++g_misses;
}

// Under the driver's control: the retrace count asked at once after each
// swap (no wait), compared with the swaps once enough have been made.
void CheckDriverPacing() {
    uint64_t msc = 0, ust = 0;
    if (!LinuxPresentWaitStarted()) return;
    if (!g_checkStarted) {
        g_checkSerial = LinuxAskRetrace(0, false);
        if (!LinuxAwaitRetrace(g_checkSerial, kRetraceLimitUs) || !LinuxLatestRetrace(&msc, &ust)) {
            g_checkSwaps = kDriverCheckSwaps + 1;  // no count to compare with: trusted
            return;
        }
        g_checkStartMsc = msc;
        g_checkStarted = true;
        g_checkSwaps = 0;
        return;
    }
    if (++g_checkSwaps < kDriverCheckSwaps) return;
    g_checkSwaps = kDriverCheckSwaps + 1;  // checked: once per interval set
    g_checkSerial = LinuxAskRetrace(0, false);
    if (!LinuxAwaitRetrace(g_checkSerial, kRetraceLimitUs) || !LinuxLatestRetrace(&msc, &ust)) {
        return;  // no count: trusted
    }
    if ((msc - g_checkStartMsc) * 2 < (uint64_t)kDriverCheckSwaps) {
        SetDriverInterval(0);  // so that no later swap waits twice
        StartLayerPacing();
    }
}

}  // namespace

void LinuxStartSwapPacing(SDL_Window* window) {
    LinuxStopSwapPacing();
    // SDL tells only by trying, so the interval in force is set again.
    g_driverControl = SetDriverInterval(SDL_GL_GetSwapInterval());
    LinuxStartPresentWait(window);
}

void LinuxStopSwapPacing() {
    LinuxStopPresentWait();
    g_driverControl = false;
    g_pacing = kPacingNone;
}

bool LinuxSwapIntervalOffered() { return g_driverControl || LinuxPresentWaitStarted(); }

bool LinuxSetSwapInterval(int interval) {
    if (interval != 0 && interval != 1) return false;
    if (interval == 0) {
        if (g_driverControl) SetDriverInterval(0);
        g_pacing = kPacingNone;
        return LinuxSwapIntervalOffered();
    }
    if (g_driverControl && SetDriverInterval(1)) {
        StartDriverCheck();
        return true;
    }
    if (!LinuxPresentWaitStarted()) return false;
    StartLayerPacing();
    return true;
}

void LinuxPaceSwap() {
    if (g_pacing == kPacingLayer) {
        WaitForNextRetrace();
    } else if (g_pacing == kPacingDriver && g_checkSwaps <= kDriverCheckSwaps) {
        CheckDriverPacing();
    }
}

LinuxPacing LinuxCurrentPacing() { return g_pacing; }
