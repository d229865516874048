// Joystick 1 through SDL2: the first joystick SDL sees, read afresh on every
// call, so one plugged in or pulled out during the run is picked up or
// dropped at the next reading.
#include <SDL.h>

#include "sys.h"

namespace {

SDL_Joystick* g_sdlJoystick = nullptr;  // the device behind joystick 1, while open
bool g_sdlJoystickReady = false;

bool EnsureJoystickSubsystem() {
    if (g_sdlJoystickReady) return true;
    // Joystick input counts whether or not the window has the focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    g_sdlJoystickReady = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
    return g_sdlJoystickReady;
}

// SDL's axes run -32768..32767; the platform's scale is 0..65535, centre 0x8000.
DWORD AxisPosition(Sint16 value) { return (DWORD)((int)value + 32768); }

}  // namespace

MMRESULT joyGetPosEx(UINT id, JOYINFOEX* info) {
    if (info == nullptr || info->dwSize < sizeof(JOYINFOEX)) return JOYERR_PARMS;
    if (id != JOYSTICKID1) return JOYERR_PARMS;
    if (!EnsureJoystickSubsystem()) return JOYERR_UNPLUGGED;

    SDL_JoystickUpdate();  // also notices devices added and removed
    if (g_sdlJoystick && !SDL_JoystickGetAttached(g_sdlJoystick)) {
        SDL_JoystickClose(g_sdlJoystick);
        g_sdlJoystick = nullptr;
    }
    if (!g_sdlJoystick) {
        if (SDL_NumJoysticks() < 1) return JOYERR_UNPLUGGED;
        g_sdlJoystick = SDL_JoystickOpen(0);
        if (!g_sdlJoystick) return JOYERR_UNPLUGGED;
        SDL_JoystickUpdate();
    }

    SDL_Joystick* stick = g_sdlJoystick;
    DWORD flags = info->dwFlags;
    if (flags & JOY_RETURNX) {
        info->dwXpos =
            SDL_JoystickNumAxes(stick) > 0 ? AxisPosition(SDL_JoystickGetAxis(stick, 0)) : 0x8000;
    }
    if (flags & JOY_RETURNY) {
        info->dwYpos =
            SDL_JoystickNumAxes(stick) > 1 ? AxisPosition(SDL_JoystickGetAxis(stick, 1)) : 0x8000;
    }
    if (flags & JOY_RETURNBUTTONS) {
        DWORD buttons = 0;
        int count = SDL_JoystickNumButtons(stick);
        for (int b = 0; b < count && b < 32; ++b) {
            if (SDL_JoystickGetButton(stick, b)) buttons |= (DWORD)1u << b;
        }
        info->dwButtons = buttons;
    }
    return JOYERR_NOERROR;
}
