#include "frame_times.h"

#include <gtest/gtest.h>

#include "session.h"

// After the harness: X's headers define names (None, Bool, Status) as macros.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

namespace {

const int kMaxWatched = 16;

Display* g_frameDisplay = nullptr;
int g_damageEvent = 0;
Damage g_damages[kMaxWatched];
int g_damageCount = 0;
int g_frames = 0;
Time g_lastFrameTime = 0;
long g_longestFrameMs = 0;
unsigned g_frameReporters = 0;        // the watched windows that reported the latest frame
std::vector<long long> g_frameTimes;  // the server's 32-bit times, unwrapped

unsigned ReporterBit(Damage damage) {
    for (int i = 0; i < g_damageCount; ++i) {
        if (g_damages[i] == damage) return 1u << i;
    }
    return 1u << kMaxWatched;
}

void WatchTree(Window w) {
    if (g_damageCount >= kMaxWatched) return;
    g_damages[g_damageCount++] = XDamageCreate(g_frameDisplay, w, XDamageReportRawRectangles);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(g_frameDisplay, w, &root, &parent, &children, &count)) return;
    for (unsigned i = 0; i < count; ++i) WatchTree(children[i]);
    if (children) XFree(children);
}

// One swap may come as several rectangles, one event each, all but the last
// marked `more`, and from each watched window that it draws into: the
// reports of one server millisecond are one frame, unless a window reports
// twice in it (a loaded server that takes two swaps at once).
void ReadFrames() {
    if (!g_frameDisplay) return;
    XSync(g_frameDisplay, False);
    while (XPending(g_frameDisplay) > 0) {
        XEvent e;
        XNextEvent(g_frameDisplay, &e);
        if (e.type != g_damageEvent + XDamageNotify) continue;
        const XDamageNotifyEvent* report = (XDamageNotifyEvent*)&e;
        if (report->more) continue;
        Time t = report->timestamp;
        unsigned reporter = ReporterBit(report->damage);
        if (g_frames > 0 && t == g_lastFrameTime && !(g_frameReporters & reporter)) {
            g_frameReporters |= reporter;
            continue;
        }
        g_frameReporters = reporter;
        if (g_frames > 0) {
            long interval = (long)(unsigned)(t - g_lastFrameTime);
            if (interval > g_longestFrameMs) g_longestFrameMs = interval;
        }
        long long at = g_frames > 0
                           ? g_frameTimes.back() + (long long)(unsigned)(t - g_lastFrameTime)
                           : (long long)t;
        g_frameTimes.push_back(at);
        g_lastFrameTime = t;
        ++g_frames;
    }
}

}  // namespace

bool WatchFrames(WindowId w) {
    StopWatchingFrames();
    g_frameDisplay = XOpenDisplay(g_displayName.c_str());
    int error = 0;
    if (!g_frameDisplay || !XDamageQueryExtension(g_frameDisplay, &g_damageEvent, &error)) {
        ADD_FAILURE() << "no DAMAGE extension on " << g_displayName << ": frames cannot be timed";
        StopWatchingFrames();
        return false;
    }
    WatchTree(w);
    XSync(g_frameDisplay, False);
    return true;
}

int FramesSeen() {
    ReadFrames();
    return g_frames;
}

int LongestFrameMs() {
    ReadFrames();
    return (int)g_longestFrameMs;
}

const std::vector<long long>& FrameTimesMs() {
    ReadFrames();
    return g_frameTimes;
}

void StopWatchingFrames() {
    if (g_frameDisplay) {
        // A window's damage goes with the window; the session's error
        // handler takes the errors of those already gone.
        for (int i = 0; i < g_damageCount; ++i) XDamageDestroy(g_frameDisplay, g_damages[i]);
        XCloseDisplay(g_frameDisplay);
    }
    g_frameDisplay = nullptr;
    g_damageCount = 0;
    g_frames = 0;
    g_lastFrameTime = 0;
    g_longestFrameMs = 0;
    g_frameReporters = 0;
    g_frameTimes.clear();
}
