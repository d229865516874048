// The display-mode guardian: a second process of the same executable that
// the program starts at its first mode change. It holds the desktop's
// configuration from before the change and puts it back once the program
// has ended without doing so itself, whatever ended it (a kill that nothing
// can catch, or the X connection lost). The program keeps one end of a
// socket; the guardian learns of the program's end when that end closes.
// The program's side is mode_guardian_link.h.
#pragma once

// Whether this process was started as the guardian.
bool LinuxIsModeGuardian(int argc, char** argv);
// The guardian's whole life; its exit code.
int LinuxRunModeGuardian(int argc, char** argv);
