#include "client_message.h"

#include <string.h>

bool SendClientMessage(Display* display, Window target, Window window, const char* type, long a0,
                       long a1) {
    XEvent e;
    memset(&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(display, type, False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = a0;
    e.xclient.data.l[1] = a1;
    // Sent to the root, the window manager gets it; to a window, only it does.
    long mask = target == DefaultRootWindow(display)
                    ? SubstructureRedirectMask | SubstructureNotifyMask
                    : NoEventMask;
    bool sent = XSendEvent(display, target, False, mask, &e) != 0;
    XFlush(display);
    return sent;
}
