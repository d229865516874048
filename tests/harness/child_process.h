// Child processes of the tests and benchmarks: X servers, the window
// manager, the program under test and the X tools. Each child runs in a
// process group of its own, so that stopping it also ends whatever it
// started (a launcher's children), and it is sent SIGTERM should the
// process that started it die first, so nothing outlives a crashed test.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// Milliseconds on a monotonic clock.
long long NowMs();

// text split at blanks and tabs.
std::vector<std::string> SplitWords(const std::string& text);

// This process's environment with `extra` ("NAME=value" each) put in,
// replacing any entry of the same name.
std::vector<std::string> ProcessEnvironment(const std::vector<std::string>& extra);

// The same without the variables that pick a display or a video driver, so
// that only `extra` can point the child at one.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& extra);

struct ChildOptions {
    // Standard output and error are appended to this file; empty keeps the
    // caller's own.
    std::string logPath;
    // Becomes the child's descriptor 3 when not -1 (a pipe for the
    // program's probe records, Xorg's or Xvfb's -displayfd).
    int descriptor3 = -1;
};

// Starts argv[0] (looked up in PATH) with env and standard input from
// /dev/null. Returns the pid, or -1.
pid_t StartProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                   const ChildOptions& options);

// Waits up to timeoutMs for the process to end and reaps it. True when it
// has ended: its exit code, or 128 + the signal that ended it, goes to
// *code, and its peak resident memory in KiB to *peakKib when asked.
bool WaitForExit(pid_t pid, int timeoutMs, int* code, long* peakKib = nullptr);

// True while the process has not ended; an ended one is left unreaped.
bool IsRunning(pid_t pid);

// Ends the process group of pid: SIGTERM, then SIGKILL after graceMs, and
// reaps it. Returns its exit code, or -1 when it had to be killed.
int StopProcess(pid_t pid, int graceMs, long* peakKib = nullptr);

// A running child's resident memory now (VmRSS) and so far at most (VmHWM),
// in KiB; 0 when it cannot be read.
long ResidentKib(pid_t pid);
long PeakResidentKib(pid_t pid);

// Runs argv to its end (at most timeoutMs) with its output appended to
// logPath; its exit code, or -1 when it could not start or did not end.
int RunTool(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            const std::string& logPath, int timeoutMs = 10000);

// Runs argv in this process's environment with `extra` put in (at most
// timeoutMs) and returns its standard output; its errors are discarded.
// The whole of a file such as a child's log; empty when it cannot be read.
std::string ReadFile(const std::string& path);

std::string ToolOutput(const std::vector<std::string>& argv,
                       const std::vector<std::string>& extra = {}, int timeoutMs = 10000);
