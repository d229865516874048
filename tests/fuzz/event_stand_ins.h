// The event fuzzer's stand-ins for the X server's side of the event pump.
#pragma once

#include <X11/Xlib.h>

const KeyCode kAltGrKeycode = 108;       // ISO_Level3_Shift on its first level
const KeyCode kModeSwitchKeycode = 203;  // Mode_switch
const Window kOurXWindow = 0x400001;
const Atom kExtentsAtom = 300, kStateAtom = 301, kOtherAtom = 302;

struct FakeServer {
    bool destroyed;
    int managerAnswers;
    int joysticksAdded, joysticksRemoved;
};

extern FakeServer g_fakeServer;

// SDL's connection: only its event queue is used.
Display* FakeDisplay();
// An empty queue owned by Xlib, the display unlocked; the server sends no
// release for a key's auto-repeat to SDL's connection when detectableRepeat.
void ResetFakeQueue(bool detectableRepeat);
bool FakeQueueOwnedByXlib();
int FakeDisplayLocks();
// How often the server was asked whether it sends releases for auto-repeat.
int FakeRepeatQueries();
// The events that came and were not taken, wherever the layer put them.
int FakeEventsQueued();
// What SDL's repeat check at a release would see of the events after it:
// Xlib's queue (XPending), or -1 when that is empty and the server's events
// are read (any that came).
int FakeEventsSdlSees();
// An event read from the server joins the end of Xlib's queue (an element
// taken before is used again, with a new serial); false when Xlib does not
// own the queue (XCB keeps it) or the pool is used up.
bool FakeEventArrives();
// SDL takes the first event of Xlib's queue, if any; false when that is not
// the first of those that came and are still there.
bool FakeEventTaken();
// Xlib's queue holds exactly what came and was not taken, in order, with
// its length and end right.
bool FakeQueueIntact();
