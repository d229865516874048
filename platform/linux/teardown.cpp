// The end of the window and of the layer's video, as the end of the process
// would have them. The program never calls these; the layer's tests do.
// Calls every part that holds something of the window.
#include "context.h"
#include "display_mode.h"
#include "event_pump.h"
#include "layer.h"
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
