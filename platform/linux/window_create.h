// Creation and first show of the one window.
#pragma once

// Forgets that the window was shown (its SDL window has gone).
void LinuxForgetShown();
// Without a window manager, gives the window the keyboard focus, as
// Windows gives it to a window that is shown, comes back or is placed;
// with one, the manager alone decides.
void LinuxTakeFocusUnmanaged();
