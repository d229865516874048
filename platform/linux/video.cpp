#include "video.h"

#include <SDL.h>
#include <stdlib.h>

#include "joystick.h"
#include "x11_events.h"
#include "x11_guard.h"

namespace {

bool g_videoReady = false;

}  // namespace

bool LinuxEnsureVideo() {
    if (g_videoReady) return true;
    // One close request is one WM_CLOSE, not a second one as SDL_QUIT.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // The full-screen mode stays when the focus goes elsewhere.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // An ordinary window leaves the screen saver alone, as on the platform.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // A window on a desktop or none: without a display SDL would go on to
    // drivers that draw nowhere to be seen (offscreen) or take over the
    // console. A driver named in SDL_VIDEODRIVER is still used as asked.
    const char* driver = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (!driver || !driver[0]) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, getenv("WAYLAND_DISPLAY") ? "x11,wayland" : "x11");
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    LinuxGuardX11Errors();
    LinuxWatchX11Events();
    SDL_StopTextInput();  // no character messages are made
    g_videoReady = true;
    return true;
}

void LinuxQuitVideo() {
    if (!g_videoReady) return;
    LinuxStopJoysticks();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    g_videoReady = false;
}
