// The display mode of the session's server as RandR reports it, and the
// program's display-mode guardian as the process table shows it.
#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

#include "screen.h"  // Rect

// The primary output's CRTC: its mode's size and its position. Zero sizes
// when there is no RandR 1.2 or the output is off.
Rect PrimaryMode();
// "640x480+0+0 on a 640x480 screen", for messages.
std::string DescribeMode();

// The window of this title that process `pid` made (its _NET_WM_PID),
// once it is viewable; 0 when none is within timeoutMs.
WindowId WaitForWindowOf(pid_t pid, const char* title, int timeoutMs);

// As xkill does it: the server drops the client that made w.
bool KillClient(WindowId w);

// The guardians that run for the session's display (their command line
// names it).
std::vector<pid_t> GuardianPids();
int CountGuardians();

// What a process's descriptors point at, as /proc shows them
// ("/dev/null", "socket:[1234]", "pipe:[5678]", "/dev/pts/0"), by number.
std::vector<std::pair<int, std::string>> OpenDescriptors(pid_t pid);
