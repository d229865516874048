// The signals that end the program the orderly way.
#pragma once

// SIGHUP (the terminal closed) and SIGQUIT end the program as SIGINT and
// SIGTERM do, through SDL's quit event: the window gets WM_CLOSE, WinMain
// returns 0 and the display mode goes back on the way out. A signal that
// the process inherited as ignored (nohup) stays ignored.
void LinuxHandleEndSignals();
