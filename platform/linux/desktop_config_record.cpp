// The record is a format-32 property of the holder's window in a fixed
// layout; the root's list of holders is only a pointer to them: an entry
// whose window has gone, or whose record does not read as a sound
// configuration, counts for nothing and is left out when the list is next
// written. Reading and writing are done under a server grab, so that two
// processes that go full screen at once learn the same desktop.
#include "desktop_config_record.h"

#include <X11/Xatom.h>

#include "x11_errors.h"

namespace {

const char kRecordName[] = "_QUORLIN_DESKTOP_CONFIG";
const char kHoldersName[] = "_QUORLIN_DESKTOP_CONFIG_HOLDERS";
const int kHeaderLongs = 5;
const int kCrtcLongs = 6 + kRandrMaxOutputs;
const int kRecordLongs = kHeaderLongs + kRandrMaxCrtcs * kCrtcLongs;
const int kMaxHolders = 64;

Window g_recordWindow = None;  // this process's, while it holds a record
LinuxRandrConfig g_recorded;
long g_longs[kRecordLongs];
Window g_holders[kMaxHolders];
int g_holderCount = 0;

int Pack(const LinuxRandrConfig& config) {
    long* at = g_longs;
    *at++ = config.width;
    *at++ = config.height;
    *at++ = config.mmWidth;
    *at++ = config.mmHeight;
    *at++ = config.crtcCount;
    for (int i = 0; i < config.crtcCount; ++i) {
        const LinuxRandrCrtc& crtc = config.crtcs[i];
        *at++ = (long)crtc.crtc;
        *at++ = (long)crtc.mode;
        *at++ = crtc.x;
        *at++ = crtc.y;
        *at++ = crtc.rotation;
        *at++ = crtc.outputCount;
        for (int o = 0; o < kRandrMaxOutputs; ++o) {
            *at++ = o < crtc.outputCount ? (long)crtc.outputs[o] : 0;
        }
    }
    return (int)(at - g_longs);
}

// Another client wrote it: every count is checked before it is used.
bool Unpack(const long* longs, unsigned long count, LinuxRandrConfig* config) {
    if (count < (unsigned long)kHeaderLongs) return false;
    long crtcs = longs[4];
    if (crtcs < 0 || crtcs > kRandrMaxCrtcs ||
        count != (unsigned long)(kHeaderLongs + crtcs * kCrtcLongs)) {
        return false;
    }
    LinuxRandrConfig read = {};
    read.width = (int)longs[0];
    read.height = (int)longs[1];
    read.mmWidth = (int)longs[2];
    read.mmHeight = (int)longs[3];
    read.crtcCount = (int)crtcs;
    const long* at = longs + kHeaderLongs;
    for (int i = 0; i < read.crtcCount; ++i, at += kCrtcLongs) {
        LinuxRandrCrtc& crtc = read.crtcs[i];
        crtc.crtc = (RRCrtc)at[0];
        crtc.mode = (RRMode)at[1];
        crtc.x = (int)at[2];
        crtc.y = (int)at[3];
        crtc.rotation = (Rotation)at[4];
        if (at[5] < 0 || at[5] > kRandrMaxOutputs || at[2] != crtc.x || at[3] != crtc.y ||
            at[4] != (long)crtc.rotation) {
            return false;
        }
        crtc.outputCount = (int)at[5];
        for (int o = 0; o < crtc.outputCount; ++o) crtc.outputs[o] = (RROutput)at[6 + o];
    }
    if (read.width != longs[0] || read.height != longs[1] || !LinuxRandrConfigIsSound(read)) {
        return false;
    }
    *config = read;
    return true;
}

// The record on `window`, if it has a sound one. Under the caller's trap:
// the window may have gone with its holder.
bool ReadRecord(Display* display, Window window, LinuxRandrConfig* config) {
    Atom record = XInternAtom(display, kRecordName, False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool read = XGetWindowProperty(display, window, record, 0, kRecordLongs, False, record, &type,
                                   &format, &count, &after, &data) == Success &&
                type == record && format == 32 && after == 0 && data &&
                Unpack((const long*)data, count, config);
    if (data) XFree(data);
    return read;
}

// The root's list of holders, as far as it reads.
void ReadHolders(Display* display) {
    Atom holders = XInternAtom(display, kHoldersName, False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    g_holderCount = 0;
    if (XGetWindowProperty(display, DefaultRootWindow(display), holders, 0, kMaxHolders, False,
                           XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
        type == XA_WINDOW && format == 32 && data) {
        const long* windows = (const long*)data;
        for (unsigned long i = 0; i < count && g_holderCount < kMaxHolders; ++i) {
            g_holders[g_holderCount++] = (Window)windows[i];
        }
    }
    if (data) XFree(data);
}

// Keeps the holders whose record reads (and not this process's own, which
// the caller puts back where it still holds); the first record goes to
// *found when asked.
bool KeepLiveHolders(Display* display, LinuxRandrConfig* found) {
    bool any = false;
    int kept = 0;
    LinuxRandrConfig config;
    LinuxBeginX11Trap(display);
    for (int i = 0; i < g_holderCount; ++i) {
        Window window = g_holders[i];
        bool twice = false;
        for (int j = 0; j < kept; ++j) twice = twice || g_holders[j] == window;
        if (twice || window == g_recordWindow || !ReadRecord(display, window, &config)) continue;
        if (found && !any) *found = config;
        any = true;
        g_holders[kept++] = window;
    }
    LinuxEndX11Trap(display);
    g_holderCount = kept;
    return any;
}

void WriteHolders(Display* display) {
    Window root = DefaultRootWindow(display);
    Atom holders = XInternAtom(display, kHoldersName, False);
    if (g_holderCount == 0) {
        XDeleteProperty(display, root, holders);
        return;
    }
    long windows[kMaxHolders];
    for (int i = 0; i < g_holderCount; ++i) windows[i] = (long)g_holders[i];
    XChangeProperty(display, root, holders, XA_WINDOW, 32, PropModeReplace,
                    (const unsigned char*)windows, g_holderCount);
}

// Under the caller's grab.
void Record(Display* display, const LinuxRandrConfig& desktop) {
    if (g_recordWindow == None) {
        XSetWindowAttributes attributes = {};
        attributes.override_redirect = True;
        g_recordWindow = XCreateWindow(display, DefaultRootWindow(display), -1, -1, 1, 1, 0, 0,
                                       InputOnly, CopyFromParent, CWOverrideRedirect, &attributes);
    }
    g_recorded = desktop;
    Atom record = XInternAtom(display, kRecordName, False);
    XChangeProperty(display, g_recordWindow, record, record, 32, PropModeReplace,
                    (const unsigned char*)g_longs, Pack(desktop));
    if (g_holderCount == kMaxHolders) --g_holderCount;  // the oldest live ones stay
    g_holders[g_holderCount++] = g_recordWindow;
    WriteHolders(display);
}

}  // namespace

bool LinuxLearnDesktopConfig(Display* display, LinuxRandrConfig* desktop) {
    if (g_recordWindow != None) {
        *desktop = g_recorded;
        return true;
    }
    XGrabServer(display);
    ReadHolders(display);
    bool known = KeepLiveHolders(display, desktop) || LinuxTakeRandrConfig(display, desktop);
    if (known) Record(display, *desktop);
    XUngrabServer(display);
    XSync(display, False);
    return known;
}

void LinuxRecordDesktopConfig(Display* display, const LinuxRandrConfig& desktop) {
    if (!LinuxRandrConfigIsSound(desktop)) return;
    XGrabServer(display);
    ReadHolders(display);
    KeepLiveHolders(display, nullptr);
    Record(display, desktop);
    XUngrabServer(display);
    XSync(display, False);
}

void LinuxDropDesktopConfig(Display* display) {
    if (g_recordWindow == None) return;
    XGrabServer(display);
    ReadHolders(display);
    KeepLiveHolders(display, nullptr);
    XDestroyWindow(display, g_recordWindow);
    g_recordWindow = None;
    WriteHolders(display);
    XUngrabServer(display);
    XSync(display, False);
}
