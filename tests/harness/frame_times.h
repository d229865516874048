// When the X server took each frame of the program's window: the damage that
// its buffer swaps cause, time-stamped by the server. The longest interval
// between two frames is what a test allows for "one frame" on this machine
// at this moment, however loaded it is.
#pragma once

#include <vector>

#include "screen.h"

// Starts watching w and the windows inside it (Wine draws into a child) on a
// connection of its own; forgets what an earlier watch saw. False, and the
// test fails, when the server has no DAMAGE extension.
bool WatchFrames(WindowId w);

// Reads what the server has sent so far. Frames seen since WatchFrames, and
// the longest interval between two of them in ms (0 before the second).
int FramesSeen();
int LongestFrameMs();
// The server's time of each frame seen since WatchFrames, in ms (two frames
// that the server took in one millisecond have the same).
const std::vector<long long>& FrameTimesMs();

void StopWatchingFrames();
