/*
 * Two caches in file globals answer the callers: SDL's word on the last window, keyed by pointer
 * and ID, and the atoms, keyed by connection. A call with another key refills its cache.
 * Forgetting clears both keys, so the next calls ask SDL and the server anew.
 */
#include "x11_window.h"

#include <SDL_syswm.h>

namespace {

// What SDL said of the window last asked about: a window made later at the
// same address has another ID.
SDL_Window* g_known = nullptr;
Uint32 g_knownId = 0;
bool g_knownOnX11 = false;
Display* g_knownDisplay = nullptr;
Window g_knownWindow = 0;

Display* g_atomsDisplay = nullptr;
Atom g_atoms[kAtomCount];
// In the order of LinuxX11AtomId, which indexes the result: kAtomNetWmState is 2, so
// "_NET_WM_STATE" stands third.
const char* kAtomNames[kAtomCount] = {
    "_NET_SUPPORTED",
    "_NET_SUPPORTING_WM_CHECK",
    "_NET_WM_STATE",
    "_NET_WM_STATE_FULLSCREEN",
    "_NET_WM_STATE_MAXIMIZED_VERT",
    "_NET_WM_STATE_MAXIMIZED_HORZ",
    "_NET_FRAME_EXTENTS",
    "_NET_ACTIVE_WINDOW",
    "_MOTIF_WM_HINTS",
    "WM_STATE",
};

}  // namespace

bool LinuxX11WindowOf(SDL_Window* window, Display** display, Window* xwindow) {
    if (!window) return false;
    Uint32 id = SDL_GetWindowID(window);
    if (window != g_known || id != g_knownId) {
        SDL_SysWMinfo info;
        // SDL checks this version before it fills info, so it must be set first.
        SDL_VERSION(&info.version);
        // A failed query is kept as "not on X11" too, and not retried for this window.
        g_knownOnX11 = SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11;
        g_known = window;
        g_knownId = id;
        g_knownDisplay = g_knownOnX11 ? info.info.x11.display : nullptr;
        g_knownWindow = g_knownOnX11 ? info.info.x11.window : 0;
    }
    if (!g_knownOnX11) return false;
    if (display) *display = g_knownDisplay;
    if (xwindow) *xwindow = g_knownWindow;
    return true;
}

void LinuxX11ForgetWindow() {
    g_known = nullptr;
    g_knownId = 0;
    g_knownOnX11 = false;
    g_knownDisplay = nullptr;
    g_knownWindow = 0;
    g_atomsDisplay = nullptr;
}

Atom LinuxX11Atom(Display* display, LinuxX11AtomId id) {
    if (display != g_atomsDisplay) {
        // False has the server create names it lacks.
        XInternAtoms(display, (char**)kAtomNames, kAtomCount, False, g_atoms);
        g_atomsDisplay = display;
    }
    return g_atoms[id];
}
