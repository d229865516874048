// The window manager as the window meets it: its presence, asked at the
// first show and again whenever the X server tells that a manager came or
// went, and the keyboard focus that the window takes itself where none
// runs.
#include "window_manager.h"

#include "settle.h"
#include "window_place.h"
#include "window_record.h"
#include "x11_server.h"

// Nobody else gives it: the server's own focus follows the pointer, and a
// pointer outside the window (the centre of any screen larger than twice
// the window) would leave every key to the root. SDL's own show would take
// it; the layer maps the window itself, so the window's first SHOWN event,
// like every later one, takes it here.
void LinuxTakeFocusUnmanaged() {
    if (g_window.sdl && g_window.shown && LinuxWindowTakesFocus()) LinuxRequestFocus(g_window.sdl);
}

namespace {

bool g_managerChangeNoted = false;
// How long the server may take to give a window back to the root when
// its manager has gone (the manager's save-set).
const Uint32 kBackOnRootMs = 500;

bool IsViewableOnRoot() {
    return LinuxWindowOnRoot(g_window.sdl) && LinuxWindowViewable(g_window.sdl);
}

}  // namespace

void LinuxNoteWindowManagerChange() { g_managerChangeNoted = true; }

void LinuxFollowWindowManager() {
    if (!g_managerChangeNoted) return;
    g_managerChangeNoted = false;
    if (!g_window.sdl || !g_window.shown) return;
    LinuxWatchWindowManager(g_window.sdl);
    bool present = LinuxWindowManagerPresent(g_window.sdl);
    if (present == LinuxWindowManaged()) return;
    LinuxNoteWindowManager(present);
    if (present) {
        // A manager that starts later adopts the window but gives it no
        // focus, which the window held without one: asked of it, as a
        // manager gives it to a window it maps.
        if (!g_window.minimized) LinuxRequestActivation(g_window.sdl);
        return;
    }
    // The focus went back to the pointer with the manager: the window takes
    // it once the server has it back on the root.
    if (!g_window.minimized) LinuxSettleUntil(IsViewableOnRoot, kBackOnRootMs);
    LinuxTakeFocusUnmanaged();
}
