// What the layer's own tests reach beyond the program's calls: the window
// as the layer keeps it, and the two teardown calls. The program never sees
// this.
#pragma once

#include <SDL.h>

#include "instance.h"
#include "joystick.h"
#include "sys.h"
#include "window_record.h"

// Ends the window as the end of the process would: contexts, display mode,
// queued messages and the SDL window go. The program never calls it.
void LinuxDestroyWindow(HWND hwnd);
// Destroys the window, empties the queue, drops a pending quit and shuts SDL
// video (and the joysticks it started) down, so that the next window starts
// afresh on whatever display DISPLAY names then.
void LinuxShutdownVideo();
