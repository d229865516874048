/*
 * Starts child processes with posix_spawn and follows them to their end by polling. A child leads
 * a process group whose id equals its pid, which lets StopProcess signal the group through the
 * negated pid. Once WaitForExit has returned true the child is reaped, and its pid must not be
 * waited on or signalled again; IsRunning looks without reaping. RunTool chains start, wait and,
 * on a timeout, stop.
 */
#include "process.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace {

// Variables that would point the child at the harness's own display.
const char* const kDroppedVariables[] = {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="};

// Compares up to and including the '=', so "A=1" matches "A=2" but not "AB=2". An entry without
// '=' matches nothing.
bool SameName(const std::string& a, const std::string& b) {
    size_t eq = a.find('=');
    return eq != std::string::npos && b.compare(0, eq + 1, a, 0, eq + 1) == 0;
}

// The pointers lead into the argument's strings, so that vector must outlive the result and stay
// unchanged. The closing null is the end mark that posix_spawnp expects of both lists.
std::vector<char*> CStrings(const std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (const std::string& s : strings) out.push_back(const_cast<char*>(s.c_str()));
    out.push_back(nullptr);
    return out;
}

// Exit code of a wait status: the code itself, or 128 + the signal.
int StatusCode(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // SIGKILL, signal 9, gives 137.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

}  // namespace

long long NowMs() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

std::vector<std::string> ChildEnvironment(const std::vector<std::string>& extra) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        bool dropped = false;
        for (const char* name : kDroppedVariables) {
            if (entry.compare(0, strlen(name), name) == 0) dropped = true;
        }
        for (const std::string& x : extra) {
            if (SameName(x, entry)) dropped = true;
        }
        if (!dropped) env.push_back(entry);
    }
    // The drop list applies to inherited entries, so a DISPLAY in extra still reaches the child.
    for (const std::string& x : extra) env.push_back(x);
    return env;
}

pid_t StartProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                   const std::string& logPath) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0644);
    // Must follow the open of descriptor 1, since the actions run in order; stderr then shares the
    // log's open file.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // Signals as a terminal's shell leaves them, whatever the harness
    // inherited: a run in the background ignores SIGINT and SIGQUIT.
    posix_spawnattr_setflags(
        &attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setpgroup(&attr, 0);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);

    std::vector<char*> args = CStrings(argv);
    std::vector<char*> envp = CStrings(env);
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, args[0], &actions, &attr, args.data(), envp.data());
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

bool WaitForExit(pid_t pid, int timeoutMs, int* code) {
    long long deadline = NowMs() + timeoutMs;
    for (;;) {
        int status = 0;
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            *code = StatusCode(status);
            return true;
        }
        // An error such as ECHILD, for a pid already reaped, counts as ended with code -1, so that
        // the caller does not sit out the timeout.
        if (r < 0 && errno != EINTR) {
            *code = -1;
            return true;
        }
        // Tested after waitpid, so a timeout of 0 still looks once; StopProcess reaps an ended
        // child that way.
        if (NowMs() >= deadline) return false;
        usleep(5000);
    }
}

bool IsRunning(pid_t pid) {
    siginfo_t info;
    memset(&info, 0, sizeof info);
    // WNOWAIT leaves an ended process unreaped, so its pid stays ours.
    if (waitid(P_PID, (id_t)pid, &info, WEXITED | WNOHANG | WNOWAIT) != 0) return false;
    return info.si_pid == 0;
}

void StopProcess(pid_t pid, int graceMs) {
    // For -1, the result of a failed start, kill(-pid) would signal process 1, and for 0 the
    // harness's own group.
    if (pid <= 0) return;
    int code = 0;
    if (!IsRunning(pid)) {
        WaitForExit(pid, 0, &code);
        return;
    }
    // The whole group, so that a launcher's children end with it.
    kill(-pid, SIGTERM);
    if (!WaitForExit(pid, graceMs, &code)) {
        kill(-pid, SIGKILL);
        WaitForExit(pid, 5000, &code);
    }
}

int RunTool(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            const std::string& logPath, int timeoutMs) {
    pid_t pid = StartProcess(argv, env, logPath);
    if (pid < 0) return -1;
    int code = -1;
    if (!WaitForExit(pid, timeoutMs, &code)) {
        StopProcess(pid, 500);
        return -1;
    }
    return code;
}
