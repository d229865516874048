/*
 * Combines latched window input with a live joystick poll into one yes-or-no answer. Clearing
 * affects only the latches, so a joystick still held answers again at once.
 */
#include "response_input.h"

#include "shared.h"

namespace {

// Each axis ignores 0x7000..0x9000 inclusive: 4096 either side of centre.
const DWORD kAxisLow = 0x7000;
const DWORD kAxisHigh = 0x9000;

}  // namespace

DWORD ReadJoystick(UINT joystickId) {
    JOYINFOEX info = {};
    info.dwSize = sizeof(JOYINFOEX);
    info.dwFlags = JOY_RETURNX | JOY_RETURNY | JOY_RETURNBUTTONS;
    if (joyGetPosEx(joystickId, &info) != JOYERR_NOERROR) return 0;

    // Buttons 29..32 fall off the top.
    DWORD mask = (DWORD)(info.dwButtons << 4);
    // The shift left bits 0 to 3 zero, so adding acts as OR: button 1 with Y at 0x6FFF gives 0x11.
    if (info.dwYpos < kAxisLow) mask += 0x1;
    if (info.dwYpos > kAxisHigh) mask += 0x4;
    if (info.dwXpos < kAxisLow) mask += 0x8;
    if (info.dwXpos > kAxisHigh) mask += 0x2;
    return mask;
}

bool ResponsePresent() {
    if (g_mouseDown != 0) return true;
    if (g_keyLatch != 0) return true;
    return ReadJoystick(JOYSTICKID1) != 0;
}

void ClearResponseFlags() {
    g_keyLatch = 0;
    g_mouseDown = 0;
}
