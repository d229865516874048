// The first show of the one window (window_create.cpp): a window manager
// that has not mapped the window within a bounded wait gets the rest of the
// show once it does.
#pragma once

// At the end of each pump: a first show whose map had not come within its
// wait is finished (the frame learnt, the window placed at the rectangle
// asked for at its creation) once the window is mapped and SDL has seen it.
void LinuxFinishFirstShow();
