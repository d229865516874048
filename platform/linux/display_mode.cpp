// The display mode, and nothing else of the window. Under a window manager a
// temporary mode is the one that SDL sets for the window in full screen
// (RandR underneath), which the manager keeps on top: it lasts while the
// window is full screen and goes with the window, with the desktop mode
// back, at the latest when the process ends. Without a manager the mode is
// set through RandR directly: SDL's full-screen call would wait for a
// manager's answer on every switch, and there the window needs nothing of
// full screen to cover the display. The window's style and rectangle are the
// program's own calls' (window_style.cpp).
#include <stdlib.h>

#include "display_mode.h"
#include "mode_guardian_link.h"
#include "randr_mode.h"
#include "settle.h"
#include "video.h"
#include "window_record.h"
#include "window_style.h"
#include "x11_query.h"

namespace {

bool g_displayModeSet = false;
bool g_modeSetDirectly = false;  // through RandR rather than SDL's full screen
bool g_exitHookSet = false;
int g_modeWidth = 0;
int g_modeHeight = 0;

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

bool g_modeEmulated = false;  // by XWayland, for this process alone
int g_widthBefore = 0, g_heightBefore = 0;

// The window's size as the manager answers the full-screen request. Under
// XWayland a manager that reads the emulated monitor (Mutter) gives the
// mode's size, and XWayland scales the window up to the output; one that
// does not (Weston, Sway, KWin) gives the whole output at once, and no
// other answer follows.
bool CoversTheMode() {
    int width = 0, height = 0;
    SDL_GetWindowSize(g_window.sdl, &width, &height);
    if (width == g_modeWidth && height == g_modeHeight) return true;
    return g_modeEmulated && (width != g_widthBefore || height != g_heightBefore);
}

bool HasTheModeSize() {
    int width = 0, height = 0;
    SDL_GetWindowSize(g_window.sdl, &width, &height);
    return width == g_modeWidth && height == g_modeHeight;
}

// A manager may size the full-screen window to the monitor as it knew it
// before the mode changed (Blackbox, herbstluftwm): the window then covers
// the old screen, and only a corner of it shows. Told from the server: a
// full-screen window whose size is not the mode's where the mode really
// changed. Asked for the mode's rectangle; a manager that refuses it is
// asked for full screen anew, now that it knows the new screen.
void FitFullscreenToMode() {
    if (!g_window.managed || g_modeEmulated || g_window.minimized || HasTheModeSize()) return;
    unsigned since = g_window.managerAnswers;
    if (LinuxRequestGeometry(g_window.sdl, 0, 0, g_modeWidth, g_modeHeight, false) &&
        LinuxSettleForManager(HasTheModeSize, since)) {
        return;
    }
    since = g_window.managerAnswers;
    LinuxRequestFullscreenState(g_window.sdl, false);
    LinuxRequestFullscreenState(g_window.sdl, true);
    LinuxSettleForManager(HasTheModeSize, since);
}

// A manager without EWMH (twm, which names no check window, so that the
// layer runs the window as under no manager) frames the window all the
// same and knows no full screen: for as long as full screen lasts, the
// window is one that no manager manages (override-redirect), at the
// corner in the mode's size, and then given back to be framed again.
const Uint32 kLetGoMs = 500;
bool g_takenFromManager = false;

bool IsMapped() { return LinuxWindowMapped(g_window.sdl); }
bool IsUnmappedOnRoot() { return !IsMapped() && LinuxWindowOnRoot(g_window.sdl); }
bool IsFramed() { return IsMapped() && !LinuxWindowOnRoot(g_window.sdl); }

void TakeFromManager(int width, int height) {
    if (g_window.managed || g_window.minimized || !LinuxSubstructureHeld(g_window.sdl)) return;
    if (!LinuxSetUnmanaged(g_window.sdl, true)) return;
    g_takenFromManager = true;
    // The manager lets go of the window: its frame gives it back to the root.
    LinuxSettleUntil(IsUnmappedOnRoot, kLetGoMs);
    LinuxRequestGeometry(g_window.sdl, 0, 0, width, height, false);
    LinuxRequestMap(g_window.sdl);
    LinuxSettleUntil(IsMapped, kLetGoMs);
}

void GiveBackToManager() {
    if (!g_takenFromManager) return;
    g_takenFromManager = false;
    if (!LinuxSetUnmanaged(g_window.sdl, false)) return;
    LinuxSettleUntil(IsUnmappedOnRoot, kLetGoMs);
    LinuxRequestMap(g_window.sdl);
    LinuxSettleUntil(IsFramed, kLetGoMs);
}

}  // namespace

void LinuxRestoreDisplayMode() {
    if (!g_displayModeSet) return;
    g_displayModeSet = false;
    if (g_modeSetDirectly) {
        LinuxRandrRestore();
        GiveBackToManager();
    } else if (g_window.sdl) {
        LinuxNoteFullscreenLeave();
        LinuxReframeAfterFullscreen();
        SDL_SetWindowFullscreen(g_window.sdl, 0);
    }
    g_modeSetDirectly = false;
    LinuxDisplayModeGivenBack(g_window.sdl);
}

namespace {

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
    if (!g_window.managed && LinuxRandrSetMode(g_window.sdl, found.w, found.h)) {
        g_modeSetDirectly = true;
        NoteModeSet();
        TakeFromManager(found.w, found.h);
        return DISP_CHANGE_SUCCESSFUL;
    }
    SDL_GetWindowSize(g_window.sdl, &g_widthBefore, &g_heightBefore);
    LinuxUnframeForFullscreen();
    g_window.fullscreenGranted = false;
    g_window.fullscreenAskedBack = 0;
    unsigned since = g_window.managerAnswers;
    if (SDL_SetWindowDisplayMode(g_window.sdl, &found) != 0 ||
        SDL_SetWindowFullscreen(g_window.sdl, SDL_WINDOW_FULLSCREEN) != 0) {
        return DISP_CHANGE_FAILED;
    }
    NoteModeSet();
    // The window now covers the display: its new client size comes back as
    // WM_SIZE before the call returns.
    g_modeWidth = found.w;
    g_modeHeight = found.h;
    g_modeEmulated = LinuxRandrModeEmulated(g_window.sdl);
    // A manager that covers the whole output instead (XWayland's) has
    // answered all the same.
    LinuxSettleForManager(CoversTheMode, since);
    LinuxEnsureFullscreenOnServer(CoversTheMode);
    FitFullscreenToMode();
    LinuxReportCurrentSize();
    return DISP_CHANGE_SUCCESSFUL;
}
