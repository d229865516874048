// Response inputs: the key latch and mouse flag that window events set, and
// joystick 1, which is polled only when asked.
#pragma once

#include "sys.h"

// One reading of joystick joystickId as a mask: bit 0 up, 1 right, 2 down,
// 3 left, bits 4..31 buttons 1..28. 0 when centred and idle or unreadable.
DWORD ReadJoystick(UINT joystickId);

// Mouse flag, else key latch, else joystick 1: the first that holds.
bool ResponsePresent();

// Forgets earlier key-downs and button presses.
void ClearResponseFlags();
