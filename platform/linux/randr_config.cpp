/*
 * Takes, checks, compares and puts back the X screen's size and the state of its CRTCs. A snapshot
 * is filled from the server's live replies; the comparison takes a second one and the restore
 * reads the saved CRTCs again, both judging a difference by the same test. The restore first turns
 * off what would not fit the saved screen, then sets the screen's size, then sets the CRTCs that
 * differ. That order matters, because the server refuses a screen size that cuts off a CRTC that
 * is on.
 */
#include "randr_config.h"

#include "x11_errors.h"

namespace {

// The CRTC requests came with RandR 1.2, so 1.1 is refused while 1.2 and 2.0 pass.
bool HasRandr12(Display* display) {
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    return XRRQueryExtension(display, &eventBase, &errorBase) &&
           XRRQueryVersion(display, &major, &minor) && (major > 1 || (major == 1 && minor >= 2));
}

void ScreenSize(Display* display, int* width, int* height) {
    // The root window always has the screen's current size; Xlib's own
    // figures are those of the moment the connection was made.
    Window root = 0;
    int x = 0, y = 0;
    unsigned int w = 0, h = 0, border = 0, depth = 0;
    XGetGeometry(display, DefaultRootWindow(display), &root, &x, &y, &w, &h, &border, &depth);
    *width = (int)w;
    *height = (int)h;
}

void FillCrtc(RRCrtc crtc, const XRRCrtcInfo& info, LinuxRandrCrtc* out) {
    out->crtc = crtc;
    out->mode = info.mode;
    out->x = info.x;
    out->y = info.y;
    out->rotation = info.rotation;
    // Outputs beyond the array are left out: of 10 reported, the first 8 are kept and counted.
    out->outputCount = info.noutput < kRandrMaxOutputs ? info.noutput : kRandrMaxOutputs;
    for (int i = 0; i < out->outputCount; ++i) out->outputs[i] = info.outputs[i];
}

bool SameCrtc(const LinuxRandrCrtc& a, const LinuxRandrCrtc& b) {
    if (a.mode != b.mode) return false;
    if (a.mode == None) return true;  // off is off, wherever it was
    if (a.x != b.x || a.y != b.y || a.rotation != b.rotation || a.outputCount != b.outputCount) {
        return false;
    }
    // The outputs are compared in order, so the same set listed differently counts as a change.
    for (int i = 0; i < a.outputCount; ++i) {
        if (a.outputs[i] != b.outputs[i]) return false;
    }
    return true;
}

// The info's width and height are the area covered on the screen, with rotation already applied. A
// CRTC at x 1920 that is 1920 wide needs a screen 3840 wide and does not fit in 2560.
bool FitsIn(const XRRCrtcInfo& info, int width, int height) {
    return info.mode == None ||
           (info.x + (int)info.width <= width && info.y + (int)info.height <= height);
}

LinuxRandrConfig g_current;  // what the server has now, for a comparison

// X's resource ids have their top three bits clear.
bool IsId(unsigned long id) { return id != 0 && (id & ~0x1fffffffUL) == 0; }

bool IsCoordinate(int v) { return v >= -32768 && v <= 32767; }

bool IsRotation(Rotation rotation) {
    const Rotation turns = RR_Rotate_0 | RR_Rotate_90 | RR_Rotate_180 | RR_Rotate_270;
    Rotation turn = rotation & turns;
    // A single bit has nothing in common with itself less one: 2 & 1 is 0, but two turns together,
    // 3 & 2, leave 2 and are refused. Reflections may be added to the one turn.
    bool one = turn != 0 && (turn & (turn - 1)) == 0;
    return one && (rotation & ~(turns | RR_Reflect_X | RR_Reflect_Y)) == 0;
}

bool CrtcIsSound(const LinuxRandrCrtc& crtc) {
    if (!IsId(crtc.crtc) || (crtc.mode != None && !IsId(crtc.mode))) return false;
    if (!IsCoordinate(crtc.x) || !IsCoordinate(crtc.y) || !IsRotation(crtc.rotation)) return false;
    // Checked before the loop below, which uses the count to index the array.
    if (crtc.outputCount < 0 || crtc.outputCount > kRandrMaxOutputs) return false;
    if (crtc.mode != None && crtc.outputCount == 0) return false;
    for (int i = 0; i < crtc.outputCount; ++i) {
        if (!IsId(crtc.outputs[i])) return false;
    }
    return true;
}

}  // namespace

bool LinuxRandrConfigIsSound(const LinuxRandrConfig& config) {
    if (config.width < 1 || config.width > 32767 || config.height < 1 || config.height > 32767) {
        return false;
    }
    if (config.mmWidth < 0 || config.mmHeight < 0) return false;
    if (config.crtcCount < 0 || config.crtcCount > kRandrMaxCrtcs) return false;
    for (int i = 0; i < config.crtcCount; ++i) {
        if (!CrtcIsSound(config.crtcs[i])) return false;
        // Each CRTC is compared with those before it; a duplicate would give the restore two
        // states for one CRTC.
        for (int j = 0; j < i; ++j) {
            if (config.crtcs[j].crtc == config.crtcs[i].crtc) return false;
        }
    }
    return true;
}

bool LinuxTakeRandrConfig(Display* display, LinuxRandrConfig* config) {
    if (!HasRandr12(display)) return false;
    XRRScreenResources* resources =
        XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
    if (!resources) return false;
    ScreenSize(display, &config->width, &config->height);
    // Millimetres at the resolution that the server gave at connection.
    int screen = DefaultScreen(display);
    // With 1920 pixels and 508 mm at connection, a screen now 1280 wide gives 1280 * 508 / 1920 =
    // 338 mm. The divisor 1 only stands in for a width of zero.
    config->mmWidth = config->width * DisplayWidthMM(display, screen) /
                      (DisplayWidth(display, screen) > 0 ? DisplayWidth(display, screen) : 1);
    config->mmHeight = config->height * DisplayHeightMM(display, screen) /
                       (DisplayHeight(display, screen) > 0 ? DisplayHeight(display, screen) : 1);
    config->crtcCount = 0;
    for (int i = 0; i < resources->ncrtc && config->crtcCount < kRandrMaxCrtcs; ++i) {
        XRRCrtcInfo* info = XRRGetCrtcInfo(display, resources, resources->crtcs[i]);
        // A CRTC that cannot be read takes no slot, so the stored ones stay contiguous.
        if (!info) continue;
        FillCrtc(resources->crtcs[i], *info, &config->crtcs[config->crtcCount++]);
        XRRFreeCrtcInfo(info);
    }
    XRRFreeScreenResources(resources);
    return true;
}

bool LinuxRandrConfigIsCurrent(Display* display, const LinuxRandrConfig& config) {
    if (!LinuxTakeRandrConfig(display, &g_current)) return false;
    if (g_current.width != config.width || g_current.height != config.height ||
        g_current.crtcCount != config.crtcCount) {
        return false;
    }
    // Entries are matched by index, so the CRTCs must also come in the same order. The millimetres
    // are not compared.
    for (int i = 0; i < config.crtcCount; ++i) {
        if (g_current.crtcs[i].crtc != config.crtcs[i].crtc ||
            !SameCrtc(g_current.crtcs[i], config.crtcs[i])) {
            return false;
        }
    }
    return true;
}

bool LinuxRestoreRandrConfig(Display* display, const LinuxRandrConfig& saved) {
    if (!LinuxRandrConfigIsSound(saved) || !HasRandr12(display)) return false;
    Window root = DefaultRootWindow(display);
    // A CRTC or mode that has gone meanwhile fails its request alone.
    LinuxBeginX11Trap(display);
    // The grab keeps other clients from changing the configuration between the reading below and
    // the requests that follow from it.
    XGrabServer(display);
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, root);
    bool changed = false;
    // Filled by the first pass for the second. The soundness check above keeps crtcCount within
    // its size, and a CRTC that could not be read stays false and is left alone.
    bool differs[kRandrMaxCrtcs] = {};
    if (resources) {
        for (int i = 0; i < saved.crtcCount; ++i) {
            const LinuxRandrCrtc& want = saved.crtcs[i];
            XRRCrtcInfo* info = XRRGetCrtcInfo(display, resources, want.crtc);
            if (!info) continue;
            LinuxRandrCrtc now;
            FillCrtc(want.crtc, *info, &now);
            differs[i] = !SameCrtc(now, want);
            // The screen can only shrink round the CRTCs that are on.
            if (differs[i] && !FitsIn(*info, saved.width, saved.height)) {
                // Going back from 1920x1080 to 1280x720, a CRTC showing 1920x1080 is turned off
                // here and gets its saved mode in the second pass, once the screen has its size.
                XRRSetCrtcConfig(display, resources, want.crtc, CurrentTime, 0, 0, None,
                                 RR_Rotate_0, nullptr, 0);
            }
            XRRFreeCrtcInfo(info);
        }
    }
    int width = 0, height = 0;
    ScreenSize(display, &width, &height);
    if (width != saved.width || height != saved.height) {
        XRRSetScreenSize(display, root, saved.width, saved.height, saved.mmWidth, saved.mmHeight);
        changed = true;
    }
    if (resources) {
        for (int i = 0; i < saved.crtcCount; ++i) {
            if (!differs[i]) continue;
            const LinuxRandrCrtc& want = saved.crtcs[i];
            // A CRTC to be turned off is given no outputs, whatever the saved count says, since
            // the request takes outputs only together with a mode.
            XRRSetCrtcConfig(display, resources, want.crtc, CurrentTime, want.x, want.y, want.mode,
                             want.rotation, const_cast<RROutput*>(want.outputs),
                             want.mode == None ? 0 : want.outputCount);
            changed = true;
        }
        // Freed only now, because each CRTC request takes the configuration's timestamp from it.
        XRRFreeScreenResources(resources);
    }
    // Outside the check for resources, so that the grab ends even when they could not be had.
    XUngrabServer(display);
    LinuxEndX11Trap(display);
    return changed;
}
