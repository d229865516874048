// Creation and first show of the one window.
#pragma once

// Forgets that the window was shown (its SDL window has gone).
void LinuxForgetShown();
