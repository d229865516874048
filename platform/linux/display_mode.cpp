// A temporary mode lasts while the window is full screen and goes with the
// window, with the desktop mode back, at the latest when the process ends.
#include <stdlib.h>

#include "display_mode.h"
#include "mode_guardian_link.h"
#include "video.h"
#include "window_place.h"
#include "window_record.h"

namespace {

bool g_displayModeSet = false;
bool g_exitHookSet = false;

// Bits per pixel as Windows counts them, storage included: 24-bit
// colour in 32-bit pixels is 32.
DWORD BitsPerPel(Uint32 format) { return (DWORD)SDL_BYTESPERPIXEL(format) * 8; }

// The primary display's first mode that has every field the record names.
bool FindMode(const DEVMODEA& request, SDL_DisplayMode* found) {
    int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, i, &mode) != 0) continue;
        DWORD fields = request.dmFields;
        if ((fields & DM_PELSWIDTH) && (DWORD)mode.w != request.dmPelsWidth) continue;
        if ((fields & DM_PELSHEIGHT) && (DWORD)mode.h != request.dmPelsHeight) continue;
        if ((fields & DM_BITSPERPEL) && BitsPerPel(mode.format) != request.dmBitsPerPel) continue;
        *found = mode;
        return true;
    }
    return false;
}

void NoteModeSet() {
    g_displayModeSet = true;
    // The end of the process gives the desktop its mode back, as it does for
    // a temporary change on Windows.
    if (!g_exitHookSet) {
        atexit(LinuxRestoreDisplayMode);
        g_exitHookSet = true;
    }
}

}  // namespace

void LinuxRestoreDisplayMode() {
    if (!g_displayModeSet) return;
    g_displayModeSet = false;
    LinuxLeaveFullscreen();
    LinuxDisplayModeGivenBack(g_window.sdl);
}

LONG ChangeDisplaySettingsA(DEVMODEA* mode, DWORD) {
    if (!mode) {
        if (g_displayModeSet && g_window.sdl) {
            LinuxRestoreDisplayMode();
            LinuxReportCurrentSize();
        }
        return DISP_CHANGE_SUCCESSFUL;
    }
    if (!LinuxEnsureVideo()) return DISP_CHANGE_FAILED;
    SDL_DisplayMode found;
    if (!FindMode(*mode, &found)) return DISP_CHANGE_BADMODE;
    // SDL sets a mode only for a full-screen window: without the window there
    // is nothing to set it for.
    if (!g_window.sdl) return DISP_CHANGE_FAILED;
    // However the program ends, the desktop gets its mode back.
    if (!g_displayModeSet) LinuxGuardDisplayMode(g_window.sdl);
    LONG result = LinuxEnterFullscreen(found);
    if (result == DISP_CHANGE_SUCCESSFUL) NoteModeSet();
    return result;
}
