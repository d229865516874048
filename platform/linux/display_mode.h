// The display mode that ChangeDisplaySettingsA set. Calls the settling, the
// video, the window record and the window style.
#pragma once

// Leaves a display mode that ChangeDisplaySettingsA set, if any.
void LinuxRestoreDisplayMode();
