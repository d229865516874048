// The millisecond clock: CLOCK_MONOTONIC, which counts from system start,
// truncated to 32 bits so that it wraps as the Windows clock does.
#include <time.h>

#include "sys.h"

DWORD timeGetTime(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    unsigned long long ms =
        (unsigned long long)now.tv_sec * 1000ull + (unsigned long long)now.tv_nsec / 1000000ull;
    return (DWORD)ms;
}

// The clock already has 1 ms resolution: nothing to raise.
MMRESULT timeBeginPeriod(UINT) { return TIMERR_NOERROR; }
MMRESULT timeEndPeriod(UINT) { return TIMERR_NOERROR; }
