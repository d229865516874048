// The X11 side of the one window, kept in one place: the connection and
// the window beneath the SDL window, looked up once per window, and the
// atoms that the layer asks and sets, interned once per connection. The one
// way the layer reaches the X server for what it asks of it itself.
#pragma once

#include <SDL.h>
#include <X11/Xlib.h>

// The X display connection and window of `window`, each where asked for
// (either may be null); false, with nothing written, where there is no
// window or it is not on X11. SDL is asked once per window; every later
// call (one per X event) reads what it said.
bool LinuxX11WindowOf(SDL_Window* window, Display** display, Window* xwindow);
// A new window has been made: what was kept of the last one, and the atoms
// of its connection, are forgotten (a new window and connection may have
// the addresses and the ID of the old ones).
void LinuxX11ForgetWindow();

// The atoms of the layer's own requests and questions.
enum LinuxX11AtomId {
    kAtomNetSupported,
    kAtomNetSupportingWmCheck,
    kAtomNetWmState,
    kAtomNetWmStateFullscreen,
    kAtomNetWmStateMaximizedVert,
    kAtomNetWmStateMaximizedHorz,
    kAtomNetFrameExtents,
    kAtomNetActiveWindow,
    kAtomMotifWmHints,
    kAtomWmState,
    kAtomCount,
};

// The atom `id` on `display`, all of them interned in one round trip the
// first time one is asked for on that connection.
Atom LinuxX11Atom(Display* display, LinuxX11AtomId id);
