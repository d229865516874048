// The one trap for X errors that a few of the layer's own requests may
// raise harmlessly: a property of a window that has gone, a RandR mode or
// CRTC that another client took away meanwhile.
#pragma once

#include <X11/Xlib.h>

// From here to LinuxEndX11Trap every X error is caught by the trap instead
// of the handler in force (the X11 guard's, SDL's or Xlib's own, which ends
// the process). The answers to `display`'s requests before come in first:
// their errors are not the trap's. Traps do not nest.
void LinuxBeginX11Trap(Display* display);
// Ends the trap once the answers to its requests are in, with the handler
// from before back in force; true when none of them failed.
bool LinuxEndX11Trap(Display* display);
