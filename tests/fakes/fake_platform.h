// A controlled clock, joystick and buffer swap in place of the platform's,
// linked into the logic tests instead of the platform layer.
#pragma once

#include "sys.h"

struct FakePlatform {
    DWORD clockMs;         // the next reading of timeGetTime
    DWORD clockStepMs;     // added after every reading
    int clockReads;        // readings taken
    MMRESULT joyResult;    // what joyGetPosEx answers
    JOYINFOEX joyState;    // position and buttons it reports on success
    int joyReads;          // calls of joyGetPosEx
    UINT joyLastId;        // its last joystick number
    JOYINFOEX joyLastAsk;  // the record as it was passed in, last call
    int swaps;             // calls of SwapBuffers
    HDC swapLastDC;        // its last device context
    DWORD swapMs;          // added to the clock by every SwapBuffers: a swap that waits
};

extern FakePlatform g_fake;

// Clock at 0 with no step, a joystick centred with no button, no calls counted.
void ResetFakePlatform();

// Convenience: the joystick reads (x, y, buttons) successfully.
void SetFakeJoystick(DWORD x, DWORD y, DWORD buttons);
