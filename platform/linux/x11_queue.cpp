#include "x11_queue.h"

#include <X11/XKBlib.h>
#include <X11/Xlib-xcb.h>
#include <X11/Xlibint.h>

namespace {

Display* g_display = nullptr;  // set while events are set aside
// The event left first in the queue, if any, and the serial it was queued
// with: Xlib reuses the element of an event taken.
_XQEvent* g_first = nullptr;
unsigned long g_firstSerial = 0;
_XQEvent* g_asideHead = nullptr;
_XQEvent* g_asideTail = nullptr;
int g_asideCount = 0;
bool g_readingStopped = false;
bool g_hiddenForRelease = false;  // the server too, while SDL handles a release
// SDL's connection, and whether its server sends no release for a key's
// auto-repeat there (XKB's detectable auto-repeat, which SDL asks for).
Display* g_repeatDisplay = nullptr;
bool g_detectableRepeat = false;

// Sets aside the events after the first `keep` (0 or 1).
void SetAside(Display* display, int keep) {
    g_display = display;
    if (display->qlen <= keep) return;
    _XQEvent* tail = display->tail;
    if (keep) {
        g_first = display->head;
        g_firstSerial = g_first->qserial_num;
        g_asideHead = g_first->next;
        g_first->next = nullptr;
        display->tail = g_first;
    } else {
        g_first = nullptr;
        g_asideHead = display->head;
        display->head = display->tail = nullptr;
    }
    g_asideTail = tail;
    g_asideCount = display->qlen - keep;
    display->qlen = keep;
}

}  // namespace

void LinuxNoteSdlDisplay(Display* display) {
    if (display == g_repeatDisplay) return;
    g_repeatDisplay = display;
    Bool supported = False;
    g_detectableRepeat = display && XkbGetDetectableAutoRepeat(display, &supported) && supported;
}

void LinuxForgetSdlDisplay() {
    g_repeatDisplay = nullptr;
    g_detectableRepeat = false;
}

void LinuxShortenQueueForRelease(Display* display) {
    LinuxRestoreQueue();
    if (!display) return;
    if (display == g_repeatDisplay && g_detectableRepeat) {
        // Every release is a real one: SDL's check must find nothing after
        // it, neither in Xlib's queue nor from the server.
        XLockDisplay(display);
        XSetEventQueueOwner(display, XCBOwnsEventQueue);
        g_hiddenForRelease = true;
        SetAside(display, 0);
        XUnlockDisplay(display);
        return;
    }
    if (display->qlen < 2) return;
    XLockDisplay(display);
    SetAside(display, 1);
    XUnlockDisplay(display);
}

void LinuxStopReadingServer(Display* display) {
    LinuxRestoreQueue();
    if (!display) return;
    XLockDisplay(display);
    // Xlib then takes nothing from XCB, which keeps what it reads in order.
    XSetEventQueueOwner(display, XCBOwnsEventQueue);
    g_readingStopped = true;
    SetAside(display, 0);
    XUnlockDisplay(display);
}

bool LinuxReadingStopped() { return g_readingStopped; }

void LinuxRestoreQueue() {
    Display* display = g_display;
    if (!display) return;
    XLockDisplay(display);
    if (g_asideHead) {
        // What SDL read from the server meanwhile came after the queue's end.
        bool firstStays =
            g_first && display->head == g_first && g_first->qserial_num == g_firstSerial;
        _XQEvent** before = firstStays ? &g_first->next : &display->head;
        g_asideTail->next = *before;
        if (!*before) display->tail = g_asideTail;
        *before = g_asideHead;
        display->qlen += g_asideCount;
    }
    if (g_readingStopped || g_hiddenForRelease) XSetEventQueueOwner(display, XlibOwnsEventQueue);
    XUnlockDisplay(display);
    g_display = nullptr;
    g_first = g_asideHead = g_asideTail = nullptr;
    g_asideCount = 0;
    g_readingStopped = g_hiddenForRelease = false;
}
