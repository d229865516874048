// The program's side of the display-mode guardian (mode_guardian.h): it
// starts the guardian and tells it which configuration to hold.
#pragma once

#include <SDL.h>

// Lets this process start the guardian: only an executable whose main
// answers to LinuxIsModeGuardian can be started as one.
void LinuxAllowModeGuardian();
// Called before the display of `window` leaves the desktop's mode: the
// desktop's own configuration is learnt (desktop_config_record.h), and the
// guardian (started now if it is not running) holds it, to restore it if
// the program ends first.
void LinuxGuardDisplayMode(SDL_Window* window);
// After the program has given the desktop its mode back on `window`'s
// display: what of the desktop's own configuration is not in force yet is
// put back, and once the server shows it in force, neither this process nor
// the guardian holds it any more. A display that cannot be asked (the connection lost)
// leaves the guardian holding it.
void LinuxDisplayModeGivenBack(SDL_Window* window);
