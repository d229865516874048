// What the X server's own events tell beyond SDL's: the level-one meaning
// of a key (AltGr), the window manager's answers about the window and the
// window's destruction by another client.
#pragma once

#include <SDL.h>

// Has SDL hand each X event over as SDL_SYSWMEVENT as well.
void LinuxWatchX11Events();

enum X11Note {
    kX11NoteNone,
    kX11NoteWindowDestroyed,
    // The window was configured (moved, sized, framed: a synthetic configure
    // from the manager counts) or its frame extents were set.
    kX11NoteManagerAnswer,
    // The window's _NET_WM_STATE changed (full screen, hidden, focused...).
    kX11NoteStateChanged,
    // The window was unmapped: minimised, withdrawn, reparented or lost by
    // its manager, whatever SDL makes of it.
    kX11NoteUnmapped,
};

// Takes note of one X event that SDL handed over (a key's, just before
// SDL's own key event) and returns what it tells of `window`: its
// destruction, an answer of its manager, a change of its state, its unmap,
// or nothing.
X11Note LinuxNoteX11Event(const SDL_SysWMmsg* msg, SDL_Window* window);
// Whether the last key pressed or released is AltGr in the keyboard's
// layout (ISO_Level3_Shift or Mode_switch on its first level).
bool LinuxLastKeyIsAltGr();

// The Alt and Ctrl state that the server gave the last key event, once: true
// when a key event was noted since the last call. SDL's own modifier state
// can be stale: a release that went to another client's grab (a window
// manager's Alt+Tab) leaves SDL holding the key.
bool LinuxTakeKeyModifiers(bool* alt, bool* ctrl);

// Drops a noted key event whose SDL key event is not taken next.
void LinuxForgetKeyModifiers();
