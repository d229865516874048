// Joystick 1 through SDL2: the first joystick SDL sees, read afresh on every
// call. One plugged in or pulled out during the run is picked up or dropped
// as the event pump takes its arrival or departure, outside the frames.
#include "joystick.h"

#include "sys.h"

namespace {

SDL_Joystick* g_sdlJoystick = nullptr;  // the device behind joystick 1, while open
bool g_sdlJoystickReady = false;

// SDL's axes run -32768..32767; on Windows the scale is 0..65535, centre 0x8000.
DWORD AxisPosition(Sint16 value) { return (DWORD)((int)value + 32768); }

void CloseJoystick() {
    if (g_sdlJoystick) SDL_JoystickClose(g_sdlJoystick);
    g_sdlJoystick = nullptr;
}

}  // namespace

void LinuxStartJoysticks() {
    if (g_sdlJoystickReady) return;
    // Joystick input counts whether or not the window has the focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // Joystick 1 is the system's own joystick device, as the multimedia
    // joystick is on Windows; SDL's own USB and HID drivers for game
    // controllers stay off (their start-up also leaves the process in a
    // state that AddressSanitizer's leak check at exit trips over).
    SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
    g_sdlJoystickReady = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
}

void LinuxStopJoysticks() {
    CloseJoystick();
    if (g_sdlJoystickReady) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    g_sdlJoystickReady = false;
}

void LinuxJoystickAdded() {
    if (!g_sdlJoystickReady || g_sdlJoystick || SDL_NumJoysticks() < 1) return;
    g_sdlJoystick = SDL_JoystickOpen(0);
}

void LinuxJoystickRemoved(SDL_JoystickID id) {
    if (!g_sdlJoystick || SDL_JoystickInstanceID(g_sdlJoystick) != id) return;
    CloseJoystick();
    LinuxJoystickAdded();
}

MMRESULT joyGetPosEx(UINT id, JOYINFOEX* info) {
    if (info == nullptr || info->dwSize < sizeof(JOYINFOEX)) return JOYERR_PARMS;
    if (id != JOYSTICKID1) return JOYERR_PARMS;
    if (!g_sdlJoystick) return JOYERR_UNPLUGGED;

    SDL_JoystickUpdate();  // the state at the moment of the question
    if (!SDL_JoystickGetAttached(g_sdlJoystick)) {
        CloseJoystick();  // cheap; the next device is opened from the event pump
        return JOYERR_UNPLUGGED;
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
