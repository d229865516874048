/*
 * Puts shell, core, clock, joystick and platform log back to their start.
 */
#include "app_state.h"
#include "fake_platform.h"
#include "recording_win32.h"

void ResetProgramState() {
    ResetAppGlobals();
    ResetFakePlatform();
    ResetWin32();
}
