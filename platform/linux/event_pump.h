// The one event pump: SDL's events become the window's messages. Input and
// close requests are posted to the queue, size changes and the window's
// destruction are sent to the procedure as they are taken, and joysticks
// arriving or leaving are opened or closed; a full screen that the manager
// took away by itself is asked back. The X events and the keys' modifiers
// are noted as SDL queues them (SDL's event filter), and no more is read
// from the server than SDL has room for, so that a flood of input loses
// nothing. Calls the window record, the window's creation (the focus
// without a manager), the queue, the keys, the joysticks, the X11 notes,
// queries, guard and Xlib's queue.
#pragma once

// Has SDL hand over the X events too, and take note of them and of each
// key's modifiers as SDL queues its events; after SDL's video starts.
void LinuxStartEventPump();
// Takes everything SDL has, as far as the queue has room; what does not fit
// of the input stays with SDL for the next time, the rest is taken all the
// same. While SDL holds much input, more is left with the server.
void LinuxPumpEvents();
// Whether SIGINT, SIGTERM or a quit event has asked the program to end.
bool LinuxEndRequested();
// Forgets such a request and the keyboard state (a new window starts afresh).
void LinuxResetEvents();
