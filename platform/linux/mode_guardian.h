// The display-mode guardian: a second process of the same executable that
// the program starts at its first mode change. It holds the desktop's
// configuration from before the change and puts it back once the program
// has ended without doing so itself, whatever ended it (a kill that nothing
// can catch, or the X connection lost). The program keeps one end of a
// socket; the guardian learns of the program's end when that end closes.
#pragma once

#include <SDL.h>

// ---- The program's side (mode_guardian_link.cpp) ----------------------------------
// Lets this process start the guardian: only an executable whose main
// answers to LinuxIsModeGuardian can be started as one.
void LinuxAllowModeGuardian();
// Called before the display of `window` leaves the desktop's mode: the
// guardian (started now if it is not running) holds the configuration in
// force, to restore it if the program ends first.
void LinuxGuardDisplayMode(SDL_Window* window);
// After the program has given the desktop its mode back on `window`'s
// display: once the server shows that mode in force, the guardian has
// nothing to restore. A display that cannot be asked (the connection lost)
// leaves the guardian holding it.
void LinuxDisplayModeGivenBack(SDL_Window* window);

// ---- The guardian's side (mode_guardian.cpp) ---------------------------------------
// Whether this process was started as the guardian.
bool LinuxIsModeGuardian(int argc, char** argv);
// The guardian's whole life; its exit code.
int LinuxRunModeGuardian(int argc, char** argv);
