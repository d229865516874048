// Puts every process-wide variable of the measurement core, and the fake
// platform, back to their values at program start.
#pragma once

// The core's and the drawing's variables only; the platform is left alone
// (for tests that bring a clock of their own).
void ResetCoreGlobals();

// The above, and the fake clock and joystick.
void ResetCoreState();
