// The window's device context and its rendering context, on SDL's OpenGL
// support. Calls the window record only.
#pragma once

// Asks SDL for a visual that suits a double-buffered RGBA format with a depth
// buffer: X fixes a window's visual when the window is made, so this comes
// before SDL_CreateWindow.
void LinuxPrepareVisual();
// Unbinds and deletes the rendering context; the pixel format goes with the
// window's record.
void LinuxDeleteContexts();
