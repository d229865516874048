// The display mode that ChangeDisplaySettingsA set. Calls the settling, the
// video, the window record, the RandR mode and the mode guardian's link.
#pragma once

// Leaves a display mode that ChangeDisplaySettingsA set, if any.
void LinuxRestoreDisplayMode();
