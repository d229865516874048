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
// The driver's control is trusted while each stretch of this many swaps
// takes about as many retraces; fewer, and it does not keep to it.
const int kDriverCheckSwaps = 8;

bool g_driverControl = false;  // the driver lets the swap interval be set
LinuxPacing g_pacing = kPacingNone;
int g_misses = 0;
uint32_t g_stalledSerial = 0;  // the question out while stalled

// The layer's pacing: the retrace count after the latest frame's wait.
bool g_mscKnown = false;
uint64_t g_msc = 0;

// The check of the driver's pacing: swaps since it began, and the retrace
// count at the start of the current stretch of swaps.
int g_checkSwaps = 0;
bool g_checkStarted = false;
uint64_t g_checkStartMsc = 0;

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

// Under the driver's control: the retrace count asked at once (no wait)
// at its first swap and after every kDriverCheckSwaps more, and compared
// with the swaps between. A driver may keep to the interval for a while
// and not later (zink on a loaded machine: slow at first, then free), so
// the check goes on for as long as the driver paces.
void CheckDriverPacing() {
    if (!LinuxPresentWaitStarted() || g_checkSwaps++ % kDriverCheckSwaps != 0) return;
    uint64_t msc = 0, ust = 0;
    uint32_t serial = LinuxAskRetrace(0, false);
    if (!LinuxAwaitRetrace(serial, kRetraceLimitUs) || !LinuxLatestRetrace(&msc, &ust)) {
        g_checkStarted = false;  // no count: trusted until the next
        return;
    }
    // A driver that keeps to the interval takes a retrace per swap; one that
    // does not shows more than one frame in some.
    if (g_checkStarted &&
        (uint64_t)kDriverCheckSwaps > (msc - g_checkStartMsc) + kDriverCheckSwaps / 8) {
        SetDriverInterval(0);  // so that no later swap waits twice
        StartLayerPacing();
        return;
    }
    g_checkStarted = true;
    g_checkStartMsc = msc;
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
    } else if (g_pacing == kPacingDriver) {
        CheckDriverPacing();
    }
}

LinuxPacing LinuxCurrentPacing() { return g_pacing; }
