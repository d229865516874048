// Internals shared by the files of the Linux layer; the program never sees them.
#pragma once

#include <SDL.h>

#include "sys.h"

// The module's instance handle: a token that WinMain passes back to the layer.
HINSTANCE LinuxInstance();

// The application icon (res/quorlin.ico, compiled in) as a new surface that
// the caller owns, or null when it cannot be decoded.
SDL_Surface* LinuxCreateAppIcon();

// The picture behind an icon handle of LoadIconA, or null.
SDL_Surface* LinuxIconSurface(HICON icon);
