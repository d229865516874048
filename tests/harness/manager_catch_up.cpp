#include "manager_catch_up.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include "child_process.h"
#include "client_message.h"
#include "virtual_display.h"
#include "window_finder.h"

bool ManagerAnswersCatchUpProbe(Display* d) {
    return WindowManagerRunning(DisplayString(d)) &&
           ManagerSupports(d, "_NET_REQUEST_FRAME_EXTENTS");
}

// The probe: a window of its own, never mapped, for which the manager is
// asked the frame it would give; its answer is the frame extents set on it.
bool WaitForManagerToCatchUp(Display* d, int timeoutMs) {
    if (!ManagerAnswersCatchUpProbe(d)) return true;
    Window root = DefaultRootWindow(d);
    Window probe = XCreateSimpleWindow(d, root, 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(d, probe, PropertyChangeMask);
    Atom extents = XInternAtom(d, "_NET_FRAME_EXTENTS", False);
    bool answered = SendClientMessage(d, root, probe, "_NET_REQUEST_FRAME_EXTENTS", 0, 0);
    long long end = NowMs() + timeoutMs;
    while (answered) {
        XEvent e;
        if (XCheckWindowEvent(d, probe, PropertyChangeMask, &e) && e.xproperty.atom == extents) {
            break;
        }
        if (NowMs() >= end)
            answered = false;
        else
            usleep(5000);
    }
    XDestroyWindow(d, probe);
    XSync(d, False);
    return answered;
}
