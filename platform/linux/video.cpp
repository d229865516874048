#include "video.h"

#include <SDL.h>

#include "display_refusal.h"
#include "event_pump.h"
#include "joystick.h"
#include "randr_mode.h"
#include "x11_errors.h"

namespace {

bool g_videoReady = false;

}  // namespace

bool LinuxEnsureVideo() {
    if (g_videoReady) return true;
    // One close request is one WM_CLOSE, not a second one as SDL_QUIT.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // The full-screen mode stays when the focus goes elsewhere.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // An ordinary window leaves the screen saver alone, as on Windows.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // X11 alone, whatever the environment names (SDL_VIDEODRIVER,
    // WAYLAND_DISPLAY): everything the layer does beneath SDL is X11's, and
    // a Wayland desktop runs the program through XWayland. Without a display
    // SDL would otherwise go on to drivers that draw nowhere to be seen
    // (offscreen) or take over the console.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
    if (LinuxRefuseEndlessDisplayOpen()) return false;
    LinuxCatchStderr();
    // Without RandR SDL would ask for it all the same, and Xlib print so.
    if (!LinuxDisplayHasRandr()) SDL_SetHint(SDL_HINT_VIDEO_X11_XRANDR, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        LinuxReportNoDisplay(SDL_GetError());
        return false;
    }
    LinuxReleaseStderr();
    LinuxGuardX11Errors();
    LinuxStartEventPump();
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
