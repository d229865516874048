/*
 * Changes the resolution of one output through RandR and later gives the desktop's configuration
 * back. Setting a mode looks up the output, its CRTC and a mode of exactly the wanted size, and
 * stores the configuration before the first change; if that cannot be learned, nothing is changed.
 * Later changes keep the first copy, so the restore returns to the desktop and not to a mode set
 * in between. The stored display pointer is used again by the restore, so that connection must
 * still be open then.
 */
#include "randr_mode.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include "desktop_config_record.h"
#include "randr_config.h"
#include "x11_errors.h"
#include "x11_window.h"

namespace {

// The desktop's own configuration, which the first change takes.
bool g_held = false;
Display* g_savedDisplay = nullptr;
LinuxRandrConfig g_saved;

// The primary output, or the first with a CRTC.
RROutput PrimaryOutput(Display* display, Window root, XRRScreenResources* resources) {
    // A primary output is returned even if it has no CRTC; LinuxRandrSetMode then has no CRTC info
    // and changes nothing.
    RROutput primary = XRRGetOutputPrimary(display, root);
    if (primary) return primary;
    for (int i = 0; i < resources->noutput; ++i) {
        XRROutputInfo* info = XRRGetOutputInfo(display, resources, resources->outputs[i]);
        bool usable = info && info->crtc;
        if (info) XRRFreeOutputInfo(info);
        if (usable) return resources->outputs[i];
    }
    return 0;
}

// An output lists only the ids of its modes, so their sizes are looked up in the screen's
// resources. The refresh rate is not compared: of two modes with the same size, the output's first
// is taken.
RRMode ModeOf(XRRScreenResources* resources, XRROutputInfo* output, int width, int height) {
    for (int i = 0; i < output->nmode; ++i) {
        for (int j = 0; j < resources->nmode; ++j) {
            const XRRModeInfo& mode = resources->modes[j];
            if (mode.id == output->modes[i] && (int)mode.width == width &&
                (int)mode.height == height) {
                return mode.id;
            }
        }
    }
    return 0;
}

// A smaller screen takes the CRTC's new mode first, a larger one its size.
bool Apply(Display* display, Window root, XRRScreenResources* resources, RRCrtc crtc, RRMode mode,
           Rotation rotation, int x, int y, RROutput* outputs, int outputCount, int width,
           int height, int mmWidth, int mmHeight) {
    // The server refuses a CRTC that reaches outside the screen, and a screen too small for a CRTC
    // that is on. From 1920x1080 to 1280x720, 921600 pixels are fewer than 2073600, so the mode
    // goes first.
    bool shrinking = width * height < DisplayWidth(display, DefaultScreen(display)) *
                                          DisplayHeight(display, DefaultScreen(display));
    LinuxBeginX11Trap(display);
    if (!shrinking) XRRSetScreenSize(display, root, width, height, mmWidth, mmHeight);
    XRRSetCrtcConfig(display, resources, crtc, CurrentTime, x, y, mode, rotation, outputs,
                     outputCount);
    if (shrinking) XRRSetScreenSize(display, root, width, height, mmWidth, mmHeight);
    return LinuxEndX11Trap(display);
}

// Asked by name: XRRQueryExtension itself prints the missing extension.
bool HasRandr(Display* display) {
    int opcode = 0, eventBase = 0, errorBase = 0;
    return XQueryExtension(display, "RANDR", &opcode, &eventBase, &errorBase);
}

}  // namespace

bool LinuxDisplayHasRandr() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return true;
    bool present = HasRandr(display);
    XCloseDisplay(display);
    return present;
}

bool LinuxRandrSetMode(SDL_Window* window, int width, int height) {
    Display* display = nullptr;
    if (!LinuxX11WindowOf(window, &display, nullptr)) return false;
    if (!HasRandr(display)) return false;
    Window root = DefaultRootWindow(display);
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, root);
    if (!resources) return false;
    bool done = false;
    RROutput output = PrimaryOutput(display, root, resources);
    XRROutputInfo* outputInfo = output ? XRRGetOutputInfo(display, resources, output) : nullptr;
    // Each lookup needs the one before it; a null anywhere leads past the change to the common
    // clean-up.
    XRRCrtcInfo* crtcInfo = outputInfo && outputInfo->crtc
                                ? XRRGetCrtcInfo(display, resources, outputInfo->crtc)
                                : nullptr;
    RRMode mode = outputInfo ? ModeOf(resources, outputInfo, width, height) : 0;
    if (crtcInfo && mode) {
        // Nothing is changed that could not be given back.
        if (!g_held) {
            // A failure leaves g_held false, so the next call tries to learn the configuration
            // again.
            g_held = LinuxLearnDesktopConfig(display, &g_saved);
            g_savedDisplay = display;
        }
        if (g_held) {
            // The physical size keeps the desktop's pixel density.
            int mmWidth = g_saved.width ? g_saved.mmWidth * width / g_saved.width : 0;
            // A desktop 1080 pixels and 285 mm high gives 285 * 720 / 1080 = 190 mm for a height
            // of 720. A saved height of zero gives 0 instead of a division by zero.
            int mmHeight = g_saved.height ? g_saved.mmHeight * height / g_saved.height : 0;
            RROutput only = output;
            // The CRTC keeps its rotation but moves to the screen's origin and drives this one
            // output.
            done = Apply(display, root, resources, outputInfo->crtc, mode, crtcInfo->rotation, 0, 0,
                         &only, 1, width, height, mmWidth, mmHeight);
        }
    }
    if (crtcInfo) XRRFreeCrtcInfo(crtcInfo);
    if (outputInfo) XRRFreeOutputInfo(outputInfo);
    XRRFreeScreenResources(resources);
    return done;
}

void LinuxRandrRestore() {
    if (!g_held) return;
    // Cleared first, so a second restore does nothing and the next mode change learns the desktop
    // afresh.
    g_held = false;
    LinuxRestoreRandrConfig(g_savedDisplay, g_saved);
}

bool LinuxRandrModeEmulated(SDL_Window* window) {
    Display* display = nullptr;
    Window xwindow = 0;
    if (!LinuxX11WindowOf(window, &display, &xwindow)) return false;
    // Only XWayland makes the atom; it is there before the mode is.
    Atom rects = XInternAtom(display, "_XWAYLAND_RANDR_EMU_MONITOR_RECTS", True);
    if (rects == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // The call succeeds for a missing property too, with type None, so type and count decide. Only
    // its presence matters, not the values read.
    bool marked = XGetWindowProperty(display, xwindow, rects, 0, 4, False, AnyPropertyType, &type,
                                     &format, &count, &after, &data) == Success &&
                  type != None && count > 0;
    if (data) XFree(data);
    return marked;
}
