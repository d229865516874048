/*
 * Works out the refresh period from one of two sources. The RandR mode's pixel clock is tried
 * first, as it needs no waiting; when it gives 0, the period is measured by timing retraces
 * through Present. Either path fills *source only when it has found a period.
 */
#include "retrace.h"

#include <stdio.h>

#include "child_process.h"  // NowMs
#include "session.h"

// After the harness's headers: Xlib's macros clash with gtest's names.
#include <X11/Xlib.h>
#include <X11/extensions/Xpresent.h>
#include <X11/extensions/Xrandr.h>
#include <poll.h>

namespace {

const int kPresentRetraces = 30;
// The limit for each single retrace, not for the whole measurement.
const int kPresentWaitMs = 3000;

double RandrPeriodMs(std::string* source) {
    Display* d = g_xdisplay;
    double periodMs = 0;
    XRRScreenResources* res = XRRGetScreenResourcesCurrent(d, DefaultRootWindow(d));
    if (!res) return 0;
    RROutput primary = XRRGetOutputPrimary(d, DefaultRootWindow(d));
    if (!primary && res->noutput > 0) primary = res->outputs[0];
    XRROutputInfo* output = primary ? XRRGetOutputInfo(d, res, primary) : nullptr;
    XRRCrtcInfo* crtc = output && output->crtc ? XRRGetCrtcInfo(d, res, output->crtc) : nullptr;
    for (int i = 0; crtc && i < res->nmode; ++i) {
        const XRRModeInfo& m = res->modes[i];
        // A mode without timings would divide by zero below, so it is skipped and the result stays
        // 0, which sends RefreshPeriodMs on to Present.
        if (m.id != crtc->mode || !m.dotClock || !m.hTotal || !m.vTotal) continue;
        // Pixels per second over pixels per frame, blanking included: 108,000,000 / (1688 × 1066)
        // is 60.02 Hz, or 16.66 ms.
        double hz = (double)m.dotClock / ((double)m.hTotal * (double)m.vTotal);
        periodMs = 1000.0 / hz;
        char text[128];
        snprintf(text, sizeof text, "RandR mode %ux%u at %.2f Hz", m.width, m.height, hz);
        *source = text;
    }
    if (crtc) XRRFreeCrtcInfo(crtc);
    if (output) XRRFreeOutputInfo(output);
    XRRFreeScreenResources(res);
    return periodMs;
}

// The (msc, ust) of the answer to a NotifyMSC for the next retrace, or false
// when none comes within the wait.
bool NextRetrace(Display* d, Window w, int extension, unsigned serial, unsigned long long* msc,
                 unsigned long long* ust) {
    // Target 0 has already passed, so divisor 1 with remainder 0 decides: the answer comes at the
    // next retrace.
    XPresentNotifyMSC(d, w, serial, 0, 1, 0);
    XFlush(d);
    long long deadline = NowMs() + kPresentWaitMs;
    while (NowMs() < deadline) {
        while (XPending(d) > 0) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type != GenericEvent || e.xcookie.extension != extension) continue;
            // The data of a generic event has to be fetched separately, and freed again once it is
            // fetched.
            if (!XGetEventData(d, &e.xcookie)) continue;
            bool ours = false;
            if (e.xcookie.evtype == PresentCompleteNotify) {
                XPresentCompleteNotifyEvent* c = (XPresentCompleteNotifyEvent*)e.xcookie.data;
                // The serial ties an answer to its request, so a late answer to an earlier one
                // does not end this wait.
                ours = c->serial_number == serial;
                *msc = c->msc;
                *ust = c->ust;
            }
            XFreeEventData(d, &e.xcookie);
            if (ours) return true;
        }
        struct pollfd fd = {ConnectionNumber(d), POLLIN, 0};
        // Sleeps until the server sends something, at most 50 ms at a time so that the deadline is
        // looked at again.
        poll(&fd, 1, 50);
    }
    return false;
}

double PresentPeriodMs(WindowId w, std::string* source) {
    // NextRetrace drops every event that is not its own; on the shared connection it would swallow
    // events that others wait for.
    Display* d = XOpenDisplay(g_displayName.c_str());
    if (!d) return 0;
    int extension = 0, event = 0, error = 0;
    double periodMs = 0;
    if (XPresentQueryExtension(d, &extension, &event, &error)) {
        XPresentSelectInput(d, (Window)w, PresentCompleteNotifyMask);
        unsigned long long msc0 = 0, ust0 = 0, msc1 = 0, ust1 = 0;
        bool first = NextRetrace(d, (Window)w, extension, 1, &msc0, &ust0);
        for (int i = 0; first && i < kPresentRetraces; ++i) {
            // When an answer fails to come, the retraces counted so far still give an average.
            if (!NextRetrace(d, (Window)w, extension, 2 + i, &msc1, &ust1)) break;
        }
        // Stays false when nothing was counted, which also guards the division. Dividing by the
        // counter's difference, not by the number of answers, keeps the result right if retraces
        // were missed: 500,000 µs over 30 retraces is 16.67 ms.
        if (msc1 > msc0) {
            periodMs = (double)(ust1 - ust0) / 1000.0 / (double)(msc1 - msc0);
            char text[128];
            snprintf(text, sizeof text, "Present's retraces, %llu in %.1f ms (%.2f Hz)",
                     msc1 - msc0, (double)(ust1 - ust0) / 1000.0, 1000.0 / periodMs);
            *source = text;
        }
    }
    XCloseDisplay(d);
    return periodMs;
}

}  // namespace

double RefreshPeriodMs(WindowId w, std::string* source) {
    double periodMs = RandrPeriodMs(source);
    return periodMs > 0 ? periodMs : PresentPeriodMs(w, source);
}
