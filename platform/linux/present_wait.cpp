#include "present_wait.h"

#include <X11/Xlib.h>
#include <X11/Xlibint.h>
#include <X11/extensions/presentproto.h>
#include <poll.h>
#include <time.h>

#include "x11_window.h"

namespace {

Display* g_presentDisplay = nullptr;  // the layer's own connection
Window g_presentWindow = 0;
int g_presentOpcode = 0;
XID g_presentEventId = 0;
uint32_t g_lastSerial = 0;  // the latest request's

// Written by the event reader alone.
uint32_t g_answeredSerial = 0;
bool g_answered = false;
uint64_t g_latestMsc = 0, g_latestUst = 0;

long long NowUs() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1000000ll + now.tv_nsec / 1000;
}

// Xlib hands every generic event of the connection here as it reads it;
// returning False drops it, so nothing is queued and nothing is stored.
Bool ReadGenericEvent(Display*, XEvent*, xEvent* wire) {
    const xPresentCompleteNotify* e = (const xPresentCompleteNotify*)wire;
    if (e->extension != g_presentOpcode || e->evtype != PresentCompleteNotify) return False;
    if (e->eid != g_presentEventId || e->kind != PresentCompleteKindNotifyMSC) return False;
    // The answer to an earlier question, which was given up on, is stale.
    if (e->serial != g_lastSerial) return False;
    g_answeredSerial = e->serial;
    g_latestMsc = e->msc;
    g_latestUst = e->ust;
    g_answered = true;
    return False;
}

bool QueryVersion(Display* display) {
    xPresentQueryVersionReq* req;
    xPresentQueryVersionReply rep;
    LockDisplay(display);
    Display* dpy = display;  // the name that Xlib's request macros use
    GetReq(PresentQueryVersion, req);
    req->reqType = (CARD8)g_presentOpcode;
    req->presentReqType = X_PresentQueryVersion;
    req->majorVersion = 1;
    req->minorVersion = 0;
    bool ok = _XReply(display, (xReply*)&rep, 0, xTrue) && rep.majorVersion >= 1;
    UnlockDisplay(display);
    SyncHandle();
    return ok;
}

void SelectCompleteNotify(Display* display, Window window, XID eid) {
    xPresentSelectInputReq* req;
    LockDisplay(display);
    Display* dpy = display;  // the name that Xlib's request macros use
    GetReq(PresentSelectInput, req);
    req->reqType = (CARD8)g_presentOpcode;
    req->presentReqType = X_PresentSelectInput;
    req->eid = (CARD32)eid;
    req->window = (CARD32)window;
    req->eventMask = PresentCompleteNotifyMask;
    UnlockDisplay(display);
    SyncHandle();
}

}  // namespace

bool LinuxStartPresentWait(SDL_Window* window) {
    LinuxStopPresentWait();
    Display* sdlDisplay = nullptr;
    Window xwindow = 0;
    if (!LinuxX11WindowOf(window, &sdlDisplay, &xwindow)) return false;
    int event = 0, error = 0;
    if (!XQueryExtension(sdlDisplay, "Present", &g_presentOpcode, &event, &error)) return false;
    Display* display = XOpenDisplay(DisplayString(sdlDisplay));
    if (!display) return false;
    if (!QueryVersion(display)) {
        XCloseDisplay(display);
        return false;
    }
    XESetWireToEvent(display, GenericEvent, ReadGenericEvent);
    g_presentEventId = XAllocID(display);
    SelectCompleteNotify(display, xwindow, g_presentEventId);
    XSync(display, False);
    g_presentDisplay = display;
    g_presentWindow = xwindow;
    g_answered = false;
    g_answeredSerial = 0;
    return true;
}

void LinuxStopPresentWait() {
    // The selection goes with the connection.
    if (g_presentDisplay) XCloseDisplay(g_presentDisplay);
    g_presentDisplay = nullptr;
    g_presentWindow = 0;
    g_answered = false;
}

bool LinuxPresentWaitStarted() { return g_presentDisplay != nullptr; }

uint32_t LinuxAskRetrace(uint64_t target, bool next) {
    if (!g_presentDisplay) return 0;
    Display* display = g_presentDisplay;
    g_lastSerial = g_lastSerial + 1 ? g_lastSerial + 1 : 1;  // 0 is "none"
    xPresentNotifyMSCReq* req;
    LockDisplay(display);
    Display* dpy = display;  // the name that Xlib's request macros use
    GetReq(PresentNotifyMSC, req);
    req->reqType = (CARD8)g_presentOpcode;
    req->presentReqType = X_PresentNotifyMSC;
    req->window = (CARD32)g_presentWindow;
    req->serial = g_lastSerial;
    req->pad0 = 0;
    // With a divisor the server waits for the next retrace whose count
    // meets it; without, it answers at once once the count is at the target.
    req->target_msc = target;
    req->divisor = next ? 1 : 0;
    req->remainder = 0;
    UnlockDisplay(display);
    SyncHandle();
    XFlush(display);
    return g_lastSerial;
}

bool LinuxAwaitRetrace(uint32_t serial, long long limitUs) {
    if (!g_presentDisplay) return false;
    long long deadline = NowUs() + limitUs;
    for (;;) {
        XEventsQueued(g_presentDisplay, QueuedAfterReading);
        if (serial && g_answered && g_answeredSerial == serial) return true;
        long long left = deadline - NowUs();
        if (!serial || left <= 0) return false;
        struct pollfd fd = {ConnectionNumber(g_presentDisplay), POLLIN, 0};
        poll(&fd, 1, (int)((left + 999) / 1000));
    }
}

bool LinuxLatestRetrace(uint64_t* msc, uint64_t* ust) {
    if (!g_answered) return false;
    *msc = g_latestMsc;
    *ust = g_latestUst;
    return true;
}
