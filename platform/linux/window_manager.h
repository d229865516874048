// The window manager's coming and going, as the window follows it, and the
// keyboard focus where none runs.
#pragma once

// Where no window manager gives it (none runs, or the window is taken from
// it while full screen lasts), gives the window the keyboard focus, as
// Windows gives it to a window that is shown, comes back or is placed;
// otherwise the manager alone decides.
void LinuxTakeFocusUnmanaged();

// An X event said that a window manager came or went: followed at the end
// of the pump.
void LinuxNoteWindowManagerChange();
// After such a note: the manager's presence is asked again. Without one the
// window takes the keyboard itself, as at the first show, and nothing waits
// for a manager that has gone; one that starts later adopts the window and
// is followed as one found at the first show.
void LinuxFollowWindowManager();
