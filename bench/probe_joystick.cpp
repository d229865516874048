// A slow joystick start for quorlin_probe, to show where in the program's
// life that start falls. The probe is linked with --wrap for SDL_Init and
// SDL_InitSubSystem, so every call the platform layer makes to them comes
// here first, wherever and whenever the layer makes it. With
// QUORLIN_PROBE_JOYSTICK_START_MS set, the first call that starts SDL's
// joystick subsystem sleeps that long before SDL starts it, as the
// subsystem's own device scan does on a desktop with many input devices.
#include <SDL.h>
#include <stdlib.h>
#include <time.h>

extern "C" {
int __real_SDL_Init(Uint32 flags);
int __real_SDL_InitSubSystem(Uint32 flags);
int __wrap_SDL_Init(Uint32 flags);
int __wrap_SDL_InitSubSystem(Uint32 flags);
}

namespace {

bool g_joystickStarted = false;

void DelayJoystickStart(Uint32 flags) {
    if (g_joystickStarted || !(flags & (SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER))) return;
    g_joystickStarted = true;
    const char* text = getenv("QUORLIN_PROBE_JOYSTICK_START_MS");
    long ms = text ? atol(text) : 0;
    if (ms <= 0) return;
    struct timespec pause = {ms / 1000, (ms % 1000) * 1000000};
    while (nanosleep(&pause, &pause) != 0) {
    }
}

}  // namespace

int __wrap_SDL_Init(Uint32 flags) {
    DelayJoystickStart(flags);
    return __real_SDL_Init(flags);
}

int __wrap_SDL_InitSubSystem(Uint32 flags) {
    DelayJoystickStart(flags);
    return __real_SDL_InitSubSystem(flags);
}
