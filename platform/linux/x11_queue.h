// How much of Xlib's event queue SDL's pump sees. SDL takes a key release
// for a key's auto-repeat when a press of the same key follows within 2 ms
// anywhere in the queue, and looks through the whole queue for it at every
// release; a flood of keys makes the queue long, and its reading slower
// than the server fills it. And one pump takes in all that the server sends
// meanwhile, though SDL's own queue drops every event past 65,535. So, while
// SDL handles a release, it sees only the event that comes next (and what it
// reads from the server meanwhile); and once SDL holds enough, the pump is
// brought to an end with the rest left to Xlib, XCB and the server, whose
// queues have no limit. Either is undone, every event in its place, before
// SDL takes another event. Where the server has XKB's detectable
// auto-repeat in force for SDL's connection (SDL asks for it), a held key
// sends presses alone and every release is a real one: SDL's check would
// take a quick press and release of a key for a repeat and lose the
// release, so there it sees nothing at all past the release. Calls nothing
// of the layer.
#pragma once

#include <X11/Xlib.h>

// SDL's connection, as its events tell; asks the server once per connection
// whether it sends releases for a key's auto-repeat.
void LinuxNoteSdlDisplay(Display* display);
// SDL's video starts again: its connection is a new one.
void LinuxForgetSdlDisplay();
// Just before SDL handles the key release that it took from display's queue.
void LinuxShortenQueueForRelease(Display* display);
// SDL's pump finds no more events on display until LinuxRestoreQueue.
void LinuxStopReadingServer(Display* display);
bool LinuxReadingStopped();
// Puts back what either set aside, before the events that came since, and
// lets the pump read again; nothing when nothing was set aside.
void LinuxRestoreQueue();
