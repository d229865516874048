// Start-of-program state of the whole program for tests that drive it
// without its entry point.
#pragma once

// The core's variables and the shell's own (full screen off, no swap
// interval call); the platform is left alone.
void ResetAppGlobals();

// The above, the fake clock and joystick, and the recording stand-ins.
void ResetProgramState();
