// One end-to-end session: a private virtual X display (optionally with a
// window manager and optionally without OpenGL), the program on it, and the
// harness's own connection to that display. One session per test.
//
// The program is $<TARGET_FILE:quorlin> unless the environment says otherwise:
//   QUORLIN_E2E_PROGRAM   the program to start (e.g. a Windows build's .exe)
//   QUORLIN_E2E_LAUNCHER  a command put before it, split at blanks (e.g. a
//                         script that runs the .exe under Wine)
//   QUORLIN_E2E_STARTUP_MS how long the program may take to show its window
//                         (default 20000)
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "virtual_display.h"

// A session's display: one of virtual_display.h's, or any server and
// window manager put together.
using SessionOptions = DisplayOptions;

struct _XDisplay;
extern _XDisplay* g_xdisplay;      // the harness's connection (an Xlib Display)
extern std::string g_displayName;  // ":N"
extern std::string g_outputDir;    // logs and screenshots of the current test
extern pid_t g_programPid;         // the program (or its launcher); -1 when none

// Starts the session's display (logs in the test's directory) and opens the
// harness's connection. Fails the test (and returns false) on failure.
bool StartSession(const SessionOptions& options);

// Ends the program, the window manager and the server, whatever is running.
void StopSession();

// Ends the session's window manager (not restarted), as a crash of it
// would; false where there was none.
bool StopSessionWindowManager();

// Starts the program with DISPLAY set to `display`, or unset when null, and
// the variables of `extra` ("NAME=value" each) set.
bool StartProgramOn(const char* display, const std::vector<std::string>& extra = {});

// Starts the program on the session's display.
bool StartProgram();

// Waits for the program to end; its exit code goes to *code.
bool WaitProgramExit(int timeoutMs, int* code);

// How long the program may take to show its first frame.
int StartupTimeoutMs();

// The directory for the current test's files, created on demand.
const std::string& TestOutputDir();

// The environment for tools run on the session's display.
std::vector<std::string> DisplayEnvironment();
