// Child processes of the end-to-end tests: the X servers, the window manager,
// the program and the input tool. Each runs in its own process group, so a
// teardown ends it together with whatever it started (a launcher's children).
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// Milliseconds on a monotonic clock.
long long NowMs();

// The harness's own environment without the variables that select a display
// or a video driver, plus `extra` ("NAME=value" each, replacing any of the
// same name).
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& extra);

// Starts argv[0] (looked up in PATH) with env, stdout and stderr appended to
// logPath. Returns the pid, or -1.
pid_t StartProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                   const std::string& logPath);

// Waits up to timeoutMs for the process to end. Returns true when it has; its
// exit code, or 128 + the signal that ended it, goes to *code.
bool WaitForExit(pid_t pid, int timeoutMs, int* code);

// True while the process has not ended; an ended one is left unreaped.
bool IsRunning(pid_t pid);

// Ends the process group of pid: SIGTERM, then SIGKILL after graceMs.
void StopProcess(pid_t pid, int graceMs);

// Runs argv to its end (at most timeoutMs) and returns its exit code, or -1
// when it could not start or did not end in time; its output goes to logPath.
int RunTool(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            const std::string& logPath, int timeoutMs = 10000);
