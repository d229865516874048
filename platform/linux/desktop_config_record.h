// The desktop's own display configuration, kept on the X server for every
// process of the program (and every guardian) on that display: a process
// that goes full screen while another holds a mode of its own learns there
// what the desktop had before either, where the mode in force is only the
// other's. Each holder keeps a copy on an unmapped window of its own
// connection, listed on the root window: the copy goes with its holder
// however it ends, so a record never outlives everyone who holds a mode,
// and a desktop changed while nobody does is taken as it is.
#pragma once

#include "randr_config.h"

// The desktop's configuration: this process's record if it holds one, or
// another holder's, or (nobody holding one) the configuration in force,
// which then becomes this process's record. False where there is no RandR
// 1.2 to describe it.
bool LinuxLearnDesktopConfig(Display* display, LinuxRandrConfig* desktop);
// This process holds `desktop` (the guardian: what the program learnt).
void LinuxRecordDesktopConfig(Display* display, const LinuxRandrConfig& desktop);
// This process holds no mode of its own any more.
void LinuxDropDesktopConfig(Display* display);
