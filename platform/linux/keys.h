// Win32 virtual-key codes for SDL's keys.
#pragma once

#include <SDL.h>

#include "sys.h"

// What Windows delivers for a key that its layout gives no virtual
// key: such a key still makes a key-down.
const WORD kVkNoMapping = 0xFF;

// The virtual-key code of a key; kVkNoMapping for a key missing from the
// layer's table.
WORD LinuxVirtualKey(const SDL_Keysym& keysym);
