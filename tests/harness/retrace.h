// The display's refresh as the session's server reports it: the RandR mode
// of the primary output where it gives a pixel clock (Xorg), otherwise the
// retraces that the Present extension counts for a window (Xvfb has no
// timing in its mode), read on a connection of its own.
#pragma once

#include <string>

#include "screen.h"

// The refresh period in ms, 0 when the server reports none; *source says
// which report it came from ("RandR mode 1280x1024 at 60.02 Hz").
double RefreshPeriodMs(WindowId w, std::string* source);
