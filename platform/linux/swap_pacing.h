// The swap interval of wglSwapIntervalEXT: 0 never waits; 1 shows at most
// one frame per retrace of the display. The driver's own swap control does
// that where it keeps to it; elsewhere (Mesa's software path offers none)
// the layer waits after each swap for the next retrace that the X server
// reports for the window (present_wait.h). A driver that takes interval 1
// and then swaps faster than the retraces come is found out within a few
// dozen frames and paced by the layer too. Where neither knows a retrace,
// interval 1 runs as fast as interval 0.
#pragma once

#include <SDL.h>

// Learns, for the window whose context is current, what can pace its swaps.
void LinuxStartSwapPacing(SDL_Window* window);
void LinuxStopSwapPacing();
// Whether a swap interval can be set at all: the driver's control or the
// server's retraces.
bool LinuxSwapIntervalOffered();
// wglSwapIntervalEXT: 0 or 1. False for any other interval, and for 1
// where nothing can pace the swaps.
bool LinuxSetSwapInterval(int interval);
// After each buffer swap: the wait that the interval asks for, bounded, so
// that a server that stops answering slows no frame by more than the bound.
void LinuxPaceSwap();

// How the swaps are paced now, for tests and benchmarks.
enum LinuxPacing { kPacingNone, kPacingDriver, kPacingLayer };
LinuxPacing LinuxCurrentPacing();
