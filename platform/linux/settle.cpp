#include "settle.h"

#include "event_pump.h"

bool LinuxSettleUntil(bool (*done)(), Uint32 timeoutMs) {
    Uint32 start = SDL_GetTicks();
    for (;;) {
        LinuxPumpEvents();
        if (done()) return true;
        if (LinuxEndRequested() || (timeoutMs && SDL_GetTicks() - start >= timeoutMs)) {
            return false;
        }
        SDL_Delay(1);
    }
}
