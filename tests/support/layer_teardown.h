// The end of the window and of the layer's video, as the end of the process
// would have them: what the layer's own tests call between tests. The
// program never calls these. Calls every part that holds something of the
// window.
#pragma once

#include "sys.h"

// Ends the window as the end of the process would: contexts, display mode,
// queued messages and the SDL window go.
void LinuxDestroyWindow(HWND hwnd);
// Destroys the window, empties the queue, drops a pending quit and shuts SDL
// video (and the joysticks it started) down, so that the next window starts
// afresh on whatever display DISPLAY names then.
void LinuxShutdownVideo();
