/*
 * Answers the clock, joystick and swap calls from one record, g_fake, which a test sets beforehand
 * and reads afterwards; readings and swaps both advance the same clock.
 */
#include "fake_platform.h"

#include <string.h>

FakePlatform g_fake;

void ResetFakePlatform() {
    memset(&g_fake, 0, sizeof g_fake);
    // Zeroed axes would not be the centre.
    SetFakeJoystick(0x8000, 0x8000, 0);
    g_fake.joyReads = 0;
}

void SetFakeJoystick(DWORD x, DWORD y, DWORD buttons) {
    g_fake.joyResult = JOYERR_NOERROR;
    g_fake.joyState.dwXpos = x;
    g_fake.joyState.dwYpos = y;
    g_fake.joyState.dwButtons = buttons;
}

DWORD timeGetTime(void) {
    // The step comes after the reading: clock 100, step 5 gives 100, then 105.
    DWORD now = g_fake.clockMs;
    g_fake.clockMs += g_fake.clockStepMs;
    g_fake.clockReads += 1;
    return now;
}

MMRESULT timeBeginPeriod(UINT) { return TIMERR_NOERROR; }
MMRESULT timeEndPeriod(UINT) { return TIMERR_NOERROR; }

MMRESULT joyGetPosEx(UINT id, JOYINFOEX* info) {
    g_fake.joyReads += 1;
    g_fake.joyLastId = id;
    g_fake.joyLastAsk = *info;
    if (g_fake.joyResult != JOYERR_NOERROR) return g_fake.joyResult;
    // On failure the caller's record stays untouched.
    info->dwXpos = g_fake.joyState.dwXpos;
    info->dwYpos = g_fake.joyState.dwYpos;
    info->dwButtons = g_fake.joyState.dwButtons;
    return JOYERR_NOERROR;
}

BOOL SwapBuffers(HDC hdc) {
    g_fake.swaps += 1;
    g_fake.swapLastDC = hdc;
    g_fake.clockMs += g_fake.swapMs;
    return TRUE;
}
