// What the program says when it cannot open an X display: one line on
// stderr that names the display, says why and where a Wayland desktop's X
// display comes from. Xlib writes a server's refusal to stderr by itself;
// that text is caught while the display is opened and becomes the reason.
#pragma once

// Starts catching what is written to stderr.
void LinuxCatchStderr();
// Stops catching; what was caught goes on to stderr as it came.
void LinuxReleaseStderr();
// Stops catching and, instead of what was caught, writes the one line
// about the X display that could not be opened (`sdlError`: why SDL says
// its video did not start, should the display itself open).
void LinuxReportNoDisplay(const char* sdlError);
