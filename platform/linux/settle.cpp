#include "settle.h"

#include "event_pump.h"
#include "window_record.h"
#include "x11_server.h"

namespace {

// The longest sleep between two looks: what the server changes without
// telling (a display mode) is seen as soon as before.
const Uint32 kLookEveryMs = 1;

}  // namespace

bool LinuxSettleUntil(bool (*done)(), Uint32 timeoutMs) {
    Uint32 start = SDL_GetTicks();
    for (;;) {
        LinuxPumpEvents();
        if (done()) return true;
        if (LinuxEndRequested() || (timeoutMs && SDL_GetTicks() - start >= timeoutMs)) {
            return false;
        }
        // The manager's answer comes as events: wake for it at once.
        LinuxAwaitServer(g_window.sdl, kLookEveryMs);
    }
}
