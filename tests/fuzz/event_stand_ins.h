// The event fuzzer's stand-ins for the X server's side of the event pump.
#pragma once

#include <X11/Xlib.h>

const KeyCode kAltGrKeycode = 108;       // ISO_Level3_Shift on its first level
const KeyCode kModeSwitchKeycode = 203;  // Mode_switch
const Window kOurXWindow = 0x400001;
const Atom kExtentsAtom = 300, kStateAtom = 301, kOtherAtom = 302;

struct FakeServer {
    bool destroyed;
    int fullscreenRequests;
    int joysticksAdded, joysticksRemoved;
};

extern FakeServer g_fakeServer;

// SDL's connection: only its event queue is used.
Display* FakeDisplay();
// An empty queue owned by Xlib, the display unlocked.
void ResetFakeQueue();
bool FakeQueueOwnedByXlib();
int FakeDisplayLocks();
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
