/*
 * Releases what depends on the window before destroying it, then clears its records; video
 * shutdown starts with the same steps.
 */
#include "layer_teardown.h"

#include "context.h"
#include "display_mode.h"
#include "event_pump.h"
#include "message_queue.h"
#include "video.h"
#include "window_record.h"
#include "x11_errors.h"

void LinuxDestroyWindow(HWND hwnd) {
    if (!LinuxIsWindow(hwnd)) return;
    LinuxDeleteContexts();
    LinuxRestoreDisplayMode();
    LinuxDropMessages(hwnd);
    SDL_DestroyWindow(g_window.sdl);
    LinuxGuardWindow(nullptr);
    LinuxForgetWindow();
    LinuxResetEvents();
}

void LinuxShutdownVideo() {
    LinuxDestroyWindow(LinuxWindowHandle());
    LinuxResetMessages();
    // Still needed here: with no live window, LinuxDestroyWindow returns before reaching its own
    // reset.
    LinuxResetEvents();
    LinuxQuitVideo();
}
