// The X server's side of the event fuzzer: libX11's calls that the layer
// makes (a keymap, atoms, the display's lock and its queue's owner), and
// Xlib's event queue of SDL's connection, as the server fills it and SDL
// takes from it. No X server and no libX11 are involved.
#include <X11/XKBlib.h>
#include <X11/Xlib-xcb.h>
#include <X11/Xlibint.h>
#include <X11/keysym.h>
#include <string.h>

#include "event_stand_ins.h"

namespace {

const int kQueuePool = 64;
const int kMostSerials = 1 << 16;

_XDisplay g_display;
XEventQueueOwner g_owner = XlibOwnsEventQueue;
bool g_detectableRepeat = false;
int g_repeatQueries = 0;
int g_locks = 0;  // XLockDisplay less XUnlockDisplay
_XQEvent g_pool[kQueuePool];
_XQEvent* g_free[kQueuePool];
int g_freeCount = 0;
// The serials Xlib's queue must hold, in order: a ring.
unsigned long g_queued[kMostSerials];
int g_queuedHead = 0, g_queuedCount = 0;
unsigned long g_nextSerial = 1;

}  // namespace

Display* FakeDisplay() { return &g_display; }

// ---- libX11 ---------------------------------------------------------------------

extern "C" {

KeySym XLookupKeysym(XKeyEvent* event, int) {
    if (event->keycode == kAltGrKeycode) return XK_ISO_Level3_Shift;
    if (event->keycode == kModeSwitchKeycode) return XK_Mode_switch;
    return XK_a + event->keycode % 26;
}

Atom XInternAtom(Display*, const char* name, Bool) {
    if (!strcmp(name, "_NET_FRAME_EXTENTS")) return kExtentsAtom;
    if (!strcmp(name, "_NET_WM_STATE")) return kStateAtom;
    return kOtherAtom;
}

Bool XkbGetDetectableAutoRepeat(Display* display, Bool* supported) {
    ++g_repeatQueries;
    if (supported) *supported = display == &g_display && g_detectableRepeat;
    return display == &g_display && g_detectableRepeat;
}

void XLockDisplay(Display*) { ++g_locks; }
void XUnlockDisplay(Display*) { --g_locks; }

void XSetEventQueueOwner(Display* display, enum XEventQueueOwner owner) {
    if (display == &g_display) g_owner = owner;
}

}  // extern "C"

void ResetFakeQueue(bool detectableRepeat) {
    g_display = _XDisplay{};
    g_detectableRepeat = detectableRepeat;
    g_repeatQueries = 0;
    g_owner = XlibOwnsEventQueue;
    g_locks = 0;
    g_freeCount = 0;
    for (int i = kQueuePool - 1; i >= 0; --i) g_free[g_freeCount++] = &g_pool[i];
    g_queuedHead = g_queuedCount = 0;
    g_nextSerial = 1;
}

bool FakeQueueOwnedByXlib() { return g_owner == XlibOwnsEventQueue; }
int FakeDisplayLocks() { return g_locks; }
int FakeRepeatQueries() { return g_repeatQueries; }
int FakeEventsQueued() { return g_queuedCount; }

int FakeEventsSdlSees() {
    if (g_display.qlen > 0) return g_display.qlen;  // XPending
    return g_owner == XlibOwnsEventQueue ? -1 : 0;
}

bool FakeEventArrives() {
    // XCB keeps what arrives while Xlib does not own the queue.
    if (g_owner != XlibOwnsEventQueue || g_freeCount == 0) return false;
    _XQEvent* e = g_free[--g_freeCount];
    e->next = nullptr;
    e->qserial_num = g_nextSerial++;
    e->event.type = KeyPress;
    if (g_display.tail) {
        g_display.tail->next = e;
    } else {
        g_display.head = e;
    }
    g_display.tail = e;
    ++g_display.qlen;
    g_queued[(g_queuedHead + g_queuedCount++) % kMostSerials] = e->qserial_num;
    return true;
}

bool FakeEventTaken() {
    _XQEvent* e = g_display.head;
    if (!e) return true;
    g_display.head = e->next;
    if (!g_display.head) g_display.tail = nullptr;
    --g_display.qlen;
    g_free[g_freeCount++] = e;
    // SDL takes the first, which must be the first that came.
    if (g_queuedCount == 0 || g_queued[g_queuedHead] != e->qserial_num) return false;
    g_queuedHead = (g_queuedHead + 1) % kMostSerials;
    --g_queuedCount;
    return true;
}

bool FakeQueueIntact() {
    if (g_display.qlen != g_queuedCount) return false;
    _XQEvent* e = g_display.head;
    _XQEvent* last = nullptr;
    for (int i = 0; i < g_queuedCount; ++i) {
        if (!e || e->qserial_num != g_queued[(g_queuedHead + i) % kMostSerials]) return false;
        last = e;
        e = e->next;
    }
    return !e && g_display.tail == last;
}
