// The module's instance handle and the icon behind LoadIconA's handle, for
// the layer's own files; the program never sees them.
#pragma once

#include <SDL.h>

#include "sys.h"

// The module's instance handle: a token that WinMain passes back to the layer.
HINSTANCE LinuxInstance();

// The picture behind an icon handle of LoadIconA, or null.
SDL_Surface* LinuxIconSurface(HICON icon);
