// Whether the window manager has caught up: a request of the caller's own
// that the manager answers has come back, so every request sent before it
// (and the manager's answers to them) has been taken. A manager handles
// the requests of a display in the order the server passes them on.
#pragma once

struct _XDisplay;  // Xlib's Display

// The manager on d answers the probe: it lists _NET_REQUEST_FRAME_EXTENTS.
bool ManagerAnswersCatchUpProbe(_XDisplay* d);

// Waits for the probe's answer. True at once without a manager or where it
// answers no probe; false after timeoutMs.
bool WaitForManagerToCatchUp(_XDisplay* d, int timeoutMs);
