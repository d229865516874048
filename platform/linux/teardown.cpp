/*
 * Takes the window down in order: contexts, display mode and messages go while the window still
 * exists, and the state kept about it is cleared afterwards. Shutdown destroys the window before
 * it quits video.
 */
#include "teardown.h"

#include "context.h"
#include "display_mode.h"
#include "event_pump.h"
#include "message_queue.h"
#include "video.h"
#include "window_create.h"
#include "window_record.h"
#include "window_style.h"
#include "x11_guard.h"

void LinuxDestroyWindow(HWND hwnd) {
    if (!LinuxIsWindow(hwnd)) return;
    LinuxDeleteContexts();
    LinuxRestoreDisplayMode();
    LinuxDropMessages(hwnd);
    SDL_DestroyWindow(g_sdlWindow);
    LinuxGuardWindow(nullptr);
    LinuxForgetWindow();
    LinuxForgetShown();
    LinuxResetWindowStyle();
    LinuxResetEvents();
}

void LinuxShutdownVideo() {
    LinuxDestroyWindow(LinuxWindowHandle());
    LinuxResetMessages();
    LinuxResetEvents();
    LinuxQuitVideo();
}
