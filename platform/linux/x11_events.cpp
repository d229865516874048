#include "x11_events.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include "x11_window.h"

namespace {

bool g_lastKeyIsAltGr = false;
// The modifiers held when the X server sent the last key event, until the
// SDL key event that follows it takes them.
bool g_keyNoted = false;
unsigned g_keyState = 0;

}  // namespace

void LinuxWatchX11Events() { SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE); }

X11Note LinuxNoteX11Event(const SDL_SysWMmsg* msg, SDL_Window* window) {
    if (!msg || msg->subsystem != SDL_SYSWM_X11) return kX11NoteNone;
    XEvent event = msg->msg.x11.event;
    if (event.type == KeyPress || event.type == KeyRelease) {
        KeySym sym = XLookupKeysym(&event.xkey, 0);
        g_lastKeyIsAltGr = sym == XK_ISO_Level3_Shift || sym == XK_Mode_switch;
        g_keyNoted = true;
        g_keyState = event.xkey.state;
        return kX11NoteNone;
    }
    if (event.type != DestroyNotify || !window) return kX11NoteNone;
    Window ours = 0;
    if (!LinuxX11WindowOf(window, nullptr, &ours)) return kX11NoteNone;
    return event.xdestroywindow.window == ours ? kX11NoteWindowDestroyed : kX11NoteNone;
}

bool LinuxLastKeyIsAltGr() { return g_lastKeyIsAltGr; }

bool LinuxTakeKeyModifiers(bool* alt, bool* ctrl) {
    if (!g_keyNoted) return false;
    g_keyNoted = false;
    // Mod1 is where X keymaps put both Alt keys.
    *alt = (g_keyState & Mod1Mask) != 0;
    *ctrl = (g_keyState & ControlMask) != 0;
    return true;
}

void LinuxForgetKeyModifiers() { g_keyNoted = false; }
