// Creation and first show of the one window.
#pragma once

// Without a window manager, gives the window the keyboard focus, as
// Windows gives it to a window that is shown, comes back or is placed;
// with one, the manager alone decides.
void LinuxTakeFocusUnmanaged();
