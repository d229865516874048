// A storm of user input on the session's display, far faster than a person:
// keys (Tab and Alt+Enter among them), left clicks, resizes, minimising and
// restoring, sent straight through XTEST and Xlib so that hundreds go out
// per second. Never Escape or Alt+F4: the storm must not end the program.
#pragma once

#include <stdint.h>

#include "screen.h"  // WindowId

struct StormCounts {
    long keys, tabs, altEnters, clicks, resizes, minimises, restores;
};

// Sends random input to w for durationMs, from a fixed seed, and leaves no
// key or button held. The counts of what was sent go to *counts.
void RunStorm(WindowId w, int durationMs, uint32_t seed, StormCounts* counts);

// Maps, raises and focuses w again (after a minimise), through the window
// manager where one runs.
void RestoreWindow(WindowId w);

// Once the manager has caught up, restores w and gives it its first size again, all of it on the
// screen, so that the text lines can be read whatever the storm left.
void SettleWindow(WindowId w);
