// Waiting for the X server and the window manager: the event pump runs
// until the window is as asked, each time the server has sent something
// and at least every millisecond. Every wait ends early once the program
// has been asked to end (SIGINT, SIGTERM). Calls the event pump, the window
// record and the X server requests (x11_server.h) only.
#pragma once

#include <SDL.h>

// Pumps until done() holds, timeoutMs have passed (0: no limit) or an end
// has been asked for; returns done().
bool LinuxSettleUntil(bool (*done)(), Uint32 timeoutMs);
