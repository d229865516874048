#include "bench_support.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <string>

extern char** environ;

namespace {

int IgnoreXError(Display*, XErrorEvent*) { return 0; }

long StatusField(pid_t pid, const char* field) {
    std::string path = "/proc/" + std::to_string(pid) + "/status";
    FILE* f = fopen(path.c_str(), "r");
    if (!f) return 0;
    char line[256];
    long kib = 0;
    size_t n = strlen(field);
    while (fgets(line, sizeof line, f)) {
        if (strncmp(line, field, n) == 0 && line[n] == ':') kib = atol(line + n + 1);
    }
    fclose(f);
    return kib;
}

Window FindTitled(Display* d, Window w, const char* title) {
    char* name = nullptr;
    if (XFetchName(d, w, &name) && name) {
        bool match = strcmp(name, title) == 0;
        XFree(name);
        XWindowAttributes a;
        if (match && XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable) return w;
    }
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(d, w, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; ++i) found = FindTitled(d, children[i], title);
        if (children) XFree(children);
    }
    return found;
}

long long NowMs() { return ProbeNowNs() / 1000000; }

}  // namespace

Child StartChild(const char* path, const std::vector<const char*>& extra, bool probe) {
    Child child = {-1, -1};
    int fds[2] = {-1, -1};
    if (probe && pipe2(fds, O_CLOEXEC) != 0) return child;

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.push_back(*e);
    for (const char* x : extra) env.push_back(x);
    std::vector<char*> envp;
    for (std::string& s : env) envp.push_back(&s[0]);
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(path), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!getenv("QUORLIN_BENCH_VERBOSE")) {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    if (probe) posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, path, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (probe) close(fds[1]);
    if (rc != 0) {
        if (probe) close(fds[0]);
        return child;
    }
    child.pid = pid;
    child.records = probe ? fds[0] : -1;
    return child;
}

bool WaitChild(Child* child, int timeoutMs, int* code, long* peakKib) {
    long long deadline = NowMs() + timeoutMs;
    for (;;) {
        int status = 0;
        struct rusage usage;
        pid_t r = wait4(child->pid, &status, WNOHANG, &usage);
        if (r == child->pid) {
            *code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            if (peakKib) *peakKib = usage.ru_maxrss;
            if (child->records >= 0) close(child->records);
            child->records = -1;
            child->pid = -1;
            return true;
        }
        if (r < 0 && errno != EINTR) return false;
        if (NowMs() >= deadline) return false;
        usleep(2000);
    }
}

int StopChild(Child* child, int timeoutMs, long* peakKib) {
    if (child->pid <= 0) return -1;
    int code = -1;
    kill(child->pid, SIGTERM);
    if (WaitChild(child, timeoutMs, &code, peakKib)) return code;
    kill(child->pid, SIGKILL);
    WaitChild(child, 5000, &code, peakKib);
    return -1;
}

bool NextRecord(const Child& child, ProbeKind kind, int timeoutMs, ProbeRecord* record) {
    long long deadline = NowMs() + timeoutMs;
    for (;;) {
        long long left = deadline - NowMs();
        if (left <= 0) return false;
        struct pollfd p = {child.records, POLLIN, 0};
        if (poll(&p, 1, (int)left) <= 0) continue;
        ssize_t n = read(child.records, record, sizeof *record);
        if (n != (ssize_t)sizeof *record) return false;  // the child ended
        if (record->kind == (uint32_t)kind) return true;
    }
}

long ResidentKib(pid_t pid) { return StatusField(pid, "VmRSS"); }
long PeakResidentKib(pid_t pid) { return StatusField(pid, "VmHWM"); }

Display* OpenBenchDisplay() {
    Display* d = XOpenDisplay(nullptr);
    if (d) XSetErrorHandler(IgnoreXError);
    return d;
}

Window WaitForTitledWindow(Display* d, const char* title, int timeoutMs) {
    long long deadline = NowMs() + timeoutMs;
    do {
        Window w = FindTitled(d, DefaultRootWindow(d), title);
        if (w) return w;
        usleep(1000);
    } while (NowMs() < deadline);
    return 0;
}

void FocusBenchWindow(Display* d, Window w) {
    XRaiseWindow(d, w);
    XSetInputFocus(d, w, RevertToParent, CurrentTime);
    XSync(d, False);
}

long WindowPixel(Display* d, Window w, int x, int y) {
    XImage* image = XGetImage(d, w, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return -1;
    unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return (long)(pixel & 0xFFFFFF);
}

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    // Nearest rank: the smallest value with at least p percent at or below it.
    size_t rank = (size_t)((p / 100.0) * (double)values.size() + 0.999999);
    if (rank < 1) rank = 1;
    if (rank > values.size()) rank = values.size();
    return values[rank - 1];
}

double Median(const std::vector<double>& values) {
    if (values.empty()) return 0.0;
    std::vector<double> v = values;
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

Display* OpenXTestDisplay() {
    Display* d = OpenBenchDisplay();
    if (!d) {
        fprintf(stderr, "no display\n");
        return nullptr;
    }
    int event, error, major, minor;
    if (!XTestQueryExtension(d, &event, &error, &major, &minor)) {
        fprintf(stderr, "the display has no XTEST\n");
        return nullptr;
    }
    return d;
}

Window StartFastProbe(Display* d, const char* probe, const char* title, Child* child) {
    *child = StartChild(probe, {"QUORLIN_PROBE_FAST_WAITS=1"}, true);
    Window w = child->pid > 0 ? WaitForTitledWindow(d, title, 20000) : 0;
    if (!w) {
        fprintf(stderr, "the program's window did not appear\n");
        StopChild(child, 5000, nullptr);
        return 0;
    }
    FocusBenchWindow(d, w);
    return w;
}
