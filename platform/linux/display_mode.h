// The display mode that ChangeDisplaySettingsA set. Calls the settling, the
// video and the window record.
#pragma once

// Leaves a display mode that ChangeDisplaySettingsA set, if any.
void LinuxRestoreDisplayMode();
