// The application icon and its decoding, which can be tried on any bytes.
#pragma once

#include <SDL.h>
#include <stddef.h>

// The first image of an icon file (.ico) with 16 colours (4 bits per pixel)
// as a new 32-bit ARGB surface that the caller owns; pixels whose AND-mask
// bit is set are transparent (all four channels 0). Null for anything else:
// other depths, compressed images, truncated or inconsistent data.
SDL_Surface* LinuxDecodeIcon(const unsigned char* data, size_t size);

// The application icon (res/quorlin.ico, compiled in) as a new surface that
// the caller owns, or null when it cannot be decoded.
SDL_Surface* LinuxCreateAppIcon();
