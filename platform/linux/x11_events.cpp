/*
 * Sorts the raw X events that SDL hands over into notes about one window and facts about the last
 * key. LinuxNoteX11Event keeps a key event's AltGr answer and modifier state in globals and
 * returns no note for it. LinuxTakeKeyModifiers then hands the modifiers out once, unless
 * LinuxForgetKeyModifiers drops them first.
 */
#include "x11_events.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include "x11_window.h"

namespace {

// Reading does not clear this, unlike the noted modifiers: it holds until the next key event.
bool g_lastKeyIsAltGr = false;
// The modifiers held when the X server sent the last key event, until the
// SDL key event that follows it takes them.
bool g_keyNoted = false;
unsigned g_keyState = 0;

// Atom numbers belong to a server, so the two below count only for this connection.
Display* g_atomsDisplay = nullptr;
Atom g_extentsAtom = None;
Atom g_stateAtom = None;

}  // namespace

void LinuxWatchX11Events() { SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE); }

X11Note LinuxNoteX11Event(const SDL_SysWMmsg* msg, SDL_Window* window) {
    if (!msg || msg->subsystem != SDL_SYSWM_X11) return kX11NoteNone;
    // A copy, as XLookupKeysym takes a non-const event.
    XEvent event = msg->msg.x11.event;
    if (event.type == KeyPress || event.type == KeyRelease) {
        // Index 0 is the unshifted keysym, so a held Shift does not change the answer.
        KeySym sym = XLookupKeysym(&event.xkey, 0);
        g_lastKeyIsAltGr = sym == XK_ISO_Level3_Shift || sym == XK_Mode_switch;
        g_keyNoted = true;
        // X gives the state from just before the event: the press of Alt itself comes without
        // Mod1Mask, its release with it.
        g_keyState = event.xkey.state;
        return kX11NoteNone;
    }
    bool told = event.type == DestroyNotify || event.type == ConfigureNotify ||
                event.type == PropertyNotify || event.type == UnmapNotify;
    if (!told || !window) return kX11NoteNone;
    Window ours = 0;
    if (!LinuxX11WindowOf(window, nullptr, &ours)) return kX11NoteNone;
    if (event.type == DestroyNotify) {
        return event.xdestroywindow.window == ours ? kX11NoteWindowDestroyed : kX11NoteNone;
    }
    if (event.type == ConfigureNotify) {
        return event.xconfigure.window == ours ? kX11NoteManagerAnswer : kX11NoteNone;
    }
    if (event.type == UnmapNotify) {
        return event.xunmap.window == ours ? kX11NoteUnmapped : kX11NoteNone;
    }
    if (event.xproperty.window != ours) return kX11NoteNone;
    if (g_atomsDisplay != event.xproperty.display) {
        // Interned once per connection: no round trip in the frame path.
        g_atomsDisplay = event.xproperty.display;
        g_extentsAtom = XInternAtom(g_atomsDisplay, "_NET_FRAME_EXTENTS", False);
        g_stateAtom = XInternAtom(g_atomsDisplay, "_NET_WM_STATE", False);
    }
    if (event.xproperty.atom == g_extentsAtom) return kX11NoteManagerAnswer;
    return event.xproperty.atom == g_stateAtom ? kX11NoteStateChanged : kX11NoteNone;
}

bool LinuxLastKeyIsAltGr() { return g_lastKeyIsAltGr; }

bool LinuxTakeKeyModifiers(bool* alt, bool* ctrl) {
    // On false, alt and ctrl are left as the caller had them.
    if (!g_keyNoted) return false;
    g_keyNoted = false;
    // Mod1 is where X keymaps put both Alt keys.
    *alt = (g_keyState & Mod1Mask) != 0;
    *ctrl = (g_keyState & ControlMask) != 0;
    return true;
}

void LinuxForgetKeyModifiers() { g_keyNoted = false; }
