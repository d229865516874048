#include "bench_support.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "child_process.h"
#include "pixel_reader.h"

namespace {

// Xlib's default handler ends the process on a protocol error; with this one, a request on a
// vanished window merely fails.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

}  // namespace

Child StartChild(const char* path, const std::vector<const char*>& extra, bool probe) {
    Child child = {-1, -1};
    int fds[2] = {-1, -1};
    if (probe && pipe2(fds, O_CLOEXEC) != 0) return child;
    std::vector<std::string> env;
    for (const char* x : extra) env.push_back(x);
    ChildOptions options;
    if (!getenv("QUORLIN_BENCH_VERBOSE")) options.logPath = "/dev/null";
    options.descriptor3 = fds[1];
    child.pid = StartProcess({path}, ProcessEnvironment(env), options);
    // The parent must drop its copy of the write end, or NextRecord would see no end of file once
    // the child is gone.
    if (probe) close(fds[1]);
    if (child.pid < 0 && probe) close(fds[0]);
    child.records = child.pid > 0 && probe ? fds[0] : -1;
    return child;
}

namespace {

// With the pid cleared, a later wait or stop returns at once instead of acting on a process number
// the system may have reused.
void Ended(Child* child) {
    if (child->records >= 0) close(child->records);
    child->records = -1;
    child->pid = -1;
}

}  // namespace

bool WaitChild(Child* child, int timeoutMs, int* code, long* peakKib) {
    if (child->pid <= 0 || !WaitForExit(child->pid, timeoutMs, code, peakKib)) return false;
    Ended(child);
    return true;
}

int StopChild(Child* child, int timeoutMs, long* peakKib) {
    if (child->pid <= 0) return -1;
    int code = StopProcess(child->pid, timeoutMs, peakKib);
    Ended(child);
    return code;
}

bool NextRecord(const Child& child, ProbeKind kind, int timeoutMs, ProbeRecord* record) {
    long long deadline = NowMs() + timeoutMs;
    for (;;) {
        long long left = deadline - NowMs();
        if (left <= 0) return false;
        struct pollfd p = {child.records, POLLIN, 0};
        // A timeout or an interrupted poll returns to the deadline check. Without a pipe the
        // descriptor is -1, which poll ignores, so the time simply runs out.
        if (poll(&p, 1, (int)left) <= 0) continue;
        ssize_t n = read(child.records, record, sizeof *record);
        if (n != (ssize_t)sizeof *record) return false;  // the child ended
        // Records of other kinds are consumed here and cannot be read by a later call.
        if (record->kind == (uint32_t)kind) return true;
    }
}

Display* OpenBenchDisplay() {
    Display* d = XOpenDisplay(nullptr);
    if (d) XSetErrorHandler(IgnoreXError);
    return d;
}

namespace {

// Keys typed now reach w: the server's focus is w or inside it, or the focus
// follows the pointer and the pointer is inside w.
bool KeysReach(Display* d, Window w) {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(d, &focus, &revert);
    if (focus == w) return true;
    if (focus == PointerRoot) {
        Window root = 0, child = 0;
        int rx = 0, ry = 0, x = 0, y = 0;
        unsigned mask = 0;
        XWindowAttributes a;
        if (!XGetWindowAttributes(d, w, &a)) return false;
        return XQueryPointer(d, w, &root, &child, &rx, &ry, &x, &y, &mask) && x >= 0 && y >= 0 &&
               x < a.width && y < a.height;
    }
    // Inside w: w is among the focus window's ancestors.
    for (Window at = focus; at && at != PointerRoot;) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(d, at, &root, &parent, &children, &count)) return false;
        if (children) XFree(children);
        if (parent == w) return true;
        at = parent == root ? 0 : parent;
    }
    return false;
}

void PointAtCentre(Display* d, const Rect& area) {
    // From beside the centre onto it: a pointer already there (over the
    // window before, at the same place) moves too, so the desktop hears it.
    int x = area.x + area.width / 2, y = area.y + area.height / 2;
    XTestFakeMotionEvent(d, -1, x + 8, y + 8, CurrentTime);
    XSync(d, False);
    XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
    XSync(d, False);
}

bool SameArea(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

}  // namespace

// As a person does: the pointer onto the window, which is all a desktop
// whose focus follows the pointer (no manager, Weston) needs; a manager that
// gives a new window the focus has done so already. A focus asked of the X
// server directly would go around the manager, and under Weston's XWayland
// no key reaches that window or any later one after it. A manager may still
// be placing the window (Weston centres it after its first map): the
// pointer follows until the window has stayed put for a moment.
void FocusBenchWindow(Display* d, Window w) {
    const int kStillMs = 300, kLimitMs = 5000, kPollMs = 10;
    Rect area = ClientArea(d, w);
    PointAtCentre(d, area);
    int still = 0;
    for (int waited = 0; waited < kLimitMs && still < kStillMs; waited += kPollMs) {
        usleep(kPollMs * 1000);
        Rect now = ClientArea(d, w);
        if (!SameArea(now, area) || !KeysReach(d, w)) {
            area = now;
            PointAtCentre(d, area);
            still = 0;
        } else {
            still += kPollMs;
        }
    }
    if (!KeysReach(d, w)) fprintf(stderr, "keys do not reach the window 0x%lx\n", (unsigned long)w);
}

long WindowPixel(Display* d, Window w, int x, int y) { return ReadPixel(d, w, x, y); }

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    // Nearest rank: the smallest value with at least p percent at or below it.
    size_t rank = (size_t)((p / 100.0) * (double)values.size() + 0.999999);
    // p = 0 gives rank 0, raised to 1 for the minimum. Five values at p = 50 give 2.5 + 0.999999,
    // cut to rank 3.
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
    Window w = child->pid > 0 ? WaitForTitledWindow(d, title, 20000, child->pid, 1) : 0;
    if (!w) {
        fprintf(stderr, "the program's window did not appear\n");
        // Also reached when the program never started; StopChild then returns immediately.
        StopChild(child, 5000, nullptr);
        return 0;
    }
    FocusBenchWindow(d, w);
    return w;
}
