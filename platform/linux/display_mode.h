// The display mode that ChangeDisplaySettingsA sets: the mode is found
// among the display's, guarded for the case that the program ends
// unexpectedly, and given back at the latest when the process ends. The
// window's full screen in that mode is the place model's
// (window_place.h). Calls the video, the window record, the place model and
// the mode guardian's link.
#pragma once

// Leaves a display mode that ChangeDisplaySettingsA set, if any.
void LinuxRestoreDisplayMode();
