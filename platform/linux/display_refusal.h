// What the program says when it cannot open an X display: one line on
// stderr that names the display, says why and where a Wayland desktop's X
// display comes from. Xlib writes a server's refusal to stderr by itself;
// that text is caught while the display is opened and becomes the reason.
#pragma once

// Starts catching what is written to stderr.
void LinuxCatchStderr();
// Stops catching; what was caught goes on to stderr as it came.
void LinuxReleaseStderr();
// Stops catching and keeps what was caught, for LinuxReleaseStderr or
// LinuxReportNoContext to use later.
void LinuxSetStderrAside();
// Stops catching and, instead of what was caught, writes the one line
// about the X display that could not be opened (`sdlError`: why SDL says
// its video did not start, should the display itself open).
void LinuxReportNoDisplay(const char* sdlError);

// The one line about a window that gets no OpenGL context, in place of what
// was kept (whose first line, or else `detail`, is the line's last part):
// `why` says what is missing.
void LinuxReportNoContext(const char* why, const char* detail);
// The one line about an X display that the program does not try to open
// because Xlib would wait for ever on the way (`why`); false, saying
// nothing, where nothing stands in its way.
bool LinuxRefuseEndlessDisplayOpen();
