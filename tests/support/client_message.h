// A client message to a window or to the window manager, as a pager, a task
// bar or the window manager itself sends it.
#pragma once

#include <X11/Xlib.h>

// Sends a 32-bit client message of `type` about `window` with data a0, a1 to
// `target` (the root window: the window manager) and flushes it. False when
// it cannot be sent.
bool SendClientMessage(Display* display, Window target, Window window, const char* type, long a0,
                       long a1);
