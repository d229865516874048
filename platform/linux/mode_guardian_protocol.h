// What the program and its display-mode guardian say to each other: one
// record per message on a socket of sequenced packets, the guardian's end
// on a fixed descriptor.
#pragma once

#include "randr_config.h"

const char kModeGuardianMarker[] = "--display-mode-guardian";
const int kModeGuardianFd = 3;

enum GuardianWord {
    kGuardianHold = 1,     // restore `config` if the program ends
    kGuardianRestored = 2  // the program gave the mode back itself
};

struct GuardianMessage {
    int word;
    LinuxRandrConfig config;
};
