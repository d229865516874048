// The display mode that ChangeDisplaySettingsA set. Calls the video, the
// window record, the window style, the RandR mode and the mode guardian's
// link.
#pragma once

// Leaves a display mode that ChangeDisplaySettingsA set, if any.
void LinuxRestoreDisplayMode();
