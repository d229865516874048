/*
 * Starts child processes, waits for them against a deadline, stops them and collects their output.
 * Launches go through Start, which forks, and BecomeChild, which arranges signals and descriptors
 * before the exec. A pid from StartProcess has to end up in WaitForExit or StopProcess, which reap
 * it; IsRunning only looks. RunTool and ToolOutput go through the whole cycle themselves.
 * Deadlines are counted on NowMs, so setting the wall clock does not move them.
 */
#include "child_process.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace {

// Variables that would point a child at this process's display.
const char* const kDisplayVariables[] = {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="};

// Compares up to and including the '=', so "DISPLAY=:5" matches "DISPLAY=:0" but not
// "DISPLAY_X=1". An entry without '=' matches nothing.
bool SameName(const std::string& a, const std::string& b) {
    size_t eq = a.find('=');
    return eq != std::string::npos && b.compare(0, eq + 1, a, 0, eq + 1) == 0;
}

std::vector<std::string> EnvironmentWith(const std::vector<std::string>& extra, bool display) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        bool dropped = false;
        for (const char* name : kDisplayVariables) {
            if (!display && entry.compare(0, strlen(name), name) == 0) dropped = true;
        }
        for (const std::string& x : extra) {
            if (SameName(x, entry)) dropped = true;
        }
        if (!dropped) env.push_back(entry);
    }
    // Added after the filtering, so a display variable given in extra reaches the child even when
    // the inherited one is dropped.
    for (const std::string& x : extra) env.push_back(x);
    return env;
}

// The pointers lead into the given strings, which must outlive the result and stay unchanged. The
// closing null is what exec needs to find the end.
std::vector<char*> CStrings(const std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (const std::string& s : strings) out.push_back(const_cast<char*>(s.c_str()));
    out.push_back(nullptr);
    return out;
}

// A field of /proc/PID/status, in KiB.
long StatusField(pid_t pid, const char* field) {
    std::string path = "/proc/" + std::to_string(pid) + "/status";
    FILE* f = fopen(path.c_str(), "r");
    if (!f) return 0;
    char line[256];
    long kib = 0;
    size_t n = strlen(field);
    while (fgets(line, sizeof line, f)) {
        // The check for the colon keeps a longer name that begins with field from matching. atol
        // skips the blanks and stops before the unit.
        if (strncmp(line, field, n) == 0 && line[n] == ':') kib = atol(line + n + 1);
    }
    fclose(f);
    return kib;
}

// Follows the shell's convention: a child ended by SIGTERM (15) gives 143.
int StatusCode(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

// In the child between fork and exec: only calls that are safe there.
[[noreturn]] void BecomeChild(char* const* argv, char* const* envp, int log, int output,
                              int descriptor3, pid_t parent) {
    // The parent's death is signalled only from this call on, hence the comparison of parent pids
    // right after it.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(127);  // the parent died before the line above
    setpgid(0, 0);
    // Signals as a terminal's shell leaves them, whatever this process
    // inherited: a run in the background ignores SIGINT and SIGQUIT.
    for (int s = 1; s < NSIG; ++s) signal(s, SIG_DFL);
    // The signal mask survives exec, so a signal blocked in this process would stay blocked in the
    // child.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    int null = open("/dev/null", O_RDONLY);
    if (null > 0) {
        dup2(null, 0);
        close(null);  // the child gets only what it is given
    }
    if (output >= 0) dup2(output, 1);
    if (log >= 0) {
        if (output < 0) dup2(log, 1);
        dup2(log, 2);
    }
    // dup2 onto the same number would keep close-on-exec.
    if (descriptor3 == 3) {
        fcntl(3, F_SETFD, 0);
    } else if (descriptor3 >= 0) {
        // Comes after the copies to 1 and 2, because log or output may itself be descriptor 3 and
        // would be overwritten here.
        dup2(descriptor3, 3);
    }
    execvpe(argv[0], argv, envp);
    // Reached only when the exec failed. _exit skips the exit handlers and stdio buffers copied
    // from the parent, which exit would run and flush a second time.
    _exit(127);
}

pid_t Start(const std::vector<std::string>& argv, const std::vector<std::string>& env, int log,
            int output, int descriptor3) {
    if (argv.empty()) return -1;
    // Both arrays are built before the fork, since allocating memory in the child could deadlock
    // on a lock that another thread held.
    std::vector<char*> args = CStrings(argv);
    std::vector<char*> envp = CStrings(env);
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid == 0) BecomeChild(args.data(), envp.data(), log, output, descriptor3, parent);
    // Also set here, so that a signal to the group right after the start
    // cannot miss the child.
    if (pid > 0) setpgid(pid, pid);
    return pid;
}

}  // namespace

long long NowMs() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

// Runs of separators give no empty words: "a  b" with two blanks becomes "a" and "b".
std::vector<std::string> SplitWords(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (c == ' ' || c == '\t') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

std::vector<std::string> ProcessEnvironment(const std::vector<std::string>& extra) {
    return EnvironmentWith(extra, true);
}

std::vector<std::string> ChildEnvironment(const std::vector<std::string>& extra) {
    return EnvironmentWith(extra, false);
}

// A program that cannot be executed still yields a pid here; the failure shows later as exit code
// 127. -1 means that the log could not be opened or the fork failed.
pid_t StartProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                   const ChildOptions& options) {
    int log = -1;
    if (!options.logPath.empty()) {
        log = open(options.logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (log < 0) return -1;
    }
    pid_t pid = Start(argv, env, log, -1, options.descriptor3);
    // The child has its own copy by now.
    if (log >= 0) close(log);
    return pid;
}

// Polls every 2 ms and looks at the process before the clock, so a timeout of 0 still reaps a
// child that has already ended.
bool WaitForExit(pid_t pid, int timeoutMs, int* code, long* peakKib) {
    long long deadline = NowMs() + timeoutMs;
    for (;;) {
        int status = 0;
        struct rusage usage;
        memset(&usage, 0, sizeof usage);
        pid_t r = wait4(pid, &status, WNOHANG, &usage);
        if (r == pid) {
            *code = StatusCode(status);
            if (peakKib) *peakKib = usage.ru_maxrss;
            return true;
        }
        // There is nothing to wait for, such as a pid already reaped: reported as ended with code
        // -1, and *peakKib is left as it was.
        if (r < 0 && errno != EINTR) {
            *code = -1;
            return true;
        }
        if (NowMs() >= deadline) return false;
        usleep(2000);
    }
}

bool IsRunning(pid_t pid) {
    siginfo_t info;
    memset(&info, 0, sizeof info);
    // WNOWAIT leaves an ended process unreaped, so its pid stays ours.
    if (waitid(P_PID, (id_t)pid, &info, WEXITED | WNOHANG | WNOWAIT) != 0) return false;
    // With WNOHANG, waitid also succeeds when the child has not ended, and then si_pid stays 0.
    return info.si_pid == 0;
}

int StopProcess(pid_t pid, int graceMs, long* peakKib) {
    // Negated below, a pid of 0 would signal this process's own group.
    if (pid <= 0) return -1;
    int code = -1;
    if (!IsRunning(pid)) {
        WaitForExit(pid, 0, &code, peakKib);
        return code;
    }
    // The negative pid addresses the whole group, which Start made with the child as its leader.
    kill(-pid, SIGTERM);
    if (WaitForExit(pid, graceMs, &code, peakKib)) return code;
    kill(-pid, SIGKILL);
    // Reaps the killed child and still fetches its peak memory; the code is dropped in favour of
    // -1.
    WaitForExit(pid, 5000, &code, peakKib);
    return -1;
}

long ResidentKib(pid_t pid) { return StatusField(pid, "VmRSS"); }
long PeakResidentKib(pid_t pid) { return StatusField(pid, "VmHWM"); }

int RunTool(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            const std::string& logPath, int timeoutMs) {
    ChildOptions options;
    options.logPath = logPath;
    pid_t pid = StartProcess(argv, env, options);
    if (pid < 0) return -1;
    int code = -1;
    if (!WaitForExit(pid, timeoutMs, &code)) {
        StopProcess(pid, 500);
        return -1;
    }
    return code;
}

std::string ToolOutput(const std::vector<std::string>& argv, const std::vector<std::string>& extra,
                       int timeoutMs) {
    std::string out;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return out;
    int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    pid_t pid = Start(argv, ProcessEnvironment(extra), null, fds[1], -1);
    // While this process held the write end open, read would never report the end of the output.
    close(fds[1]);
    if (null >= 0) close(null);
    if (pid < 0) {
        close(fds[0]);
        return out;
    }
    // One deadline covers both reading and waiting. The output is read first, because a tool that
    // fills the pipe would block and never exit.
    long long deadline = NowMs() + timeoutMs;
    for (;;) {
        long long left = deadline - NowMs();
        if (left <= 0) break;
        struct pollfd p = {fds[0], POLLIN, 0};
        // On a timeout or an interrupting signal, the loop goes back to the deadline check.
        if (poll(&p, 1, (int)left) <= 0) continue;
        char buffer[4096];
        ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0) break;  // the tool closed its output: it has ended
        out.append(buffer, (size_t)n);
    }
    close(fds[0]);
    int code = -1;
    long long left = deadline - NowMs();
    // Even with no time left, one look is taken before the tool is stopped. Whatever was read
    // until then is returned.
    if (!WaitForExit(pid, left > 0 ? (int)left : 0, &code)) StopProcess(pid, 500);
    return out;
}

// An unreadable file and an empty one give the same result.
std::string ReadFile(const std::string& path) {
    std::string text;
    FILE* file = fopen(path.c_str(), "r");
    if (!file) return text;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    fclose(file);
    return text;
}
