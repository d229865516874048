/*
 * Switches the primary output's CRTC and the screen size through RandR, and puts the desktop back
 * later. LinuxRandrSetMode finds the output and a mode of the wanted size, fills g_saved if it
 * holds nothing yet, and applies the change; LinuxRandrRestore applies what g_saved holds. Both go
 * through Apply, which orders the two requests and runs them in Guarded, so that an X error gives
 * false instead of reaching the handler in force.
 */
#include "x11_randr.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace {

const int kMaxOutputs = 8;

// The desktop's configuration, meaningful only while held is true. It keeps the connection and
// root too, so restoring needs no window.
struct Saved {
    bool held;
    Display* display;
    Window root;
    RRCrtc crtc;
    RRMode mode;
    Rotation rotation;
    int x, y;
    RROutput outputs[kMaxOutputs];
    int outputCount;
    int width, height, mmWidth, mmHeight;
};
Saved g_saved;

// A global, because Xlib passes its error handler no pointer of the caller's.
int g_failed = 0;
int OnError(Display*, XErrorEvent*) {
    g_failed = 1;
    return 0;
}

// Runs the requests in `apply` with their errors caught here; true when
// none failed.
template <typename Apply>
bool Guarded(Display* display, Apply apply) {
    // Errors arrive asynchronously: this brings in those of earlier requests while the previous
    // handler is still in force, so they are not counted here.
    XSync(display, False);
    g_failed = 0;
    XErrorHandler previous = XSetErrorHandler(OnError);
    apply();
    // Waits for the server to have dealt with the requests of apply; without it their errors could
    // come after the handler is put back and g_failed is read.
    XSync(display, False);
    XSetErrorHandler(previous);
    return !g_failed;
}

bool X11Of(SDL_Window* window, Display** display) {
    if (!window) return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    *display = info.info.x11.display;
    return true;
}

// The primary output, or the first with a CRTC.
RROutput PrimaryOutput(Display* display, Window root, XRRScreenResources* resources) {
    // None (0) when no primary output has been named, which leads to the search below.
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

// Matches by size alone: the first mode in the output's own list with that width and height wins,
// whatever its refresh rate. 0 when the output offers none.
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
    // The screen must contain its CRTCs at every step. From 1920x1080 to 1280x720, 921,600 pixels
    // are fewer than 2,073,600, so the CRTC shrinks before the screen; on the way back the screen
    // grows first.
    bool shrinking = width * height < DisplayWidth(display, DefaultScreen(display)) *
                                          DisplayHeight(display, DefaultScreen(display));
    return Guarded(display, [&] {
        if (!shrinking) XRRSetScreenSize(display, root, width, height, mmWidth, mmHeight);
        XRRSetCrtcConfig(display, resources, crtc, CurrentTime, x, y, mode, rotation, outputs,
                         outputCount);
        if (shrinking) XRRSetScreenSize(display, root, width, height, mmWidth, mmHeight);
    });
}

}  // namespace

// Each lookup may come back null, and the later ones then yield null or 0, so a failure reaches
// the common release of resources at the end with done still false.
bool LinuxRandrSetMode(SDL_Window* window, int width, int height) {
    Display* display = nullptr;
    if (!X11Of(window, &display)) return false;
    int eventBase = 0, errorBase = 0;
    if (!XRRQueryExtension(display, &eventBase, &errorBase)) return false;
    Window root = DefaultRootWindow(display);
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, root);
    if (!resources) return false;
    bool done = false;
    RROutput output = PrimaryOutput(display, root, resources);
    XRROutputInfo* outputInfo = output ? XRRGetOutputInfo(display, resources, output) : nullptr;
    XRRCrtcInfo* crtcInfo = outputInfo && outputInfo->crtc
                                ? XRRGetCrtcInfo(display, resources, outputInfo->crtc)
                                : nullptr;
    RRMode mode = outputInfo ? ModeOf(resources, outputInfo, width, height) : 0;
    if (crtcInfo && mode) {
        int screen = DefaultScreen(display);
        // Only the first change saves: going from the desktop to 1280x720 and then to 800x600
        // still keeps the desktop's values. held is set before the mode is applied, so
        // LinuxRandrRestore also undoes a change that failed halfway.
        if (!g_saved.held) {
            g_saved.display = display;
            g_saved.root = root;
            g_saved.crtc = outputInfo->crtc;
            g_saved.mode = crtcInfo->mode;
            g_saved.rotation = crtcInfo->rotation;
            g_saved.x = crtcInfo->x;
            g_saved.y = crtcInfo->y;
            g_saved.outputCount = crtcInfo->noutput < kMaxOutputs ? crtcInfo->noutput : kMaxOutputs;
            for (int i = 0; i < g_saved.outputCount; ++i) g_saved.outputs[i] = crtcInfo->outputs[i];
            g_saved.width = DisplayWidth(display, screen);
            g_saved.height = DisplayHeight(display, screen);
            g_saved.mmWidth = DisplayWidthMM(display, screen);
            g_saved.mmHeight = DisplayHeightMM(display, screen);
            g_saved.held = true;
        }
        // The physical size keeps the desktop's pixel density.
        int mmWidth = g_saved.width ? g_saved.mmWidth * width / g_saved.width : 0;
        // Scaled from the saved desktop, not from the mode in force, so repeated changes add up no
        // rounding. A desktop 1920 pixels and 508 mm wide gives 508 * 1280 / 1920 = 338 mm at
        // 1280.
        int mmHeight = g_saved.height ? g_saved.mmHeight * height / g_saved.height : 0;
        RROutput only = output;
        done = Apply(display, root, resources, outputInfo->crtc, mode, crtcInfo->rotation, 0, 0,
                     &only, 1, width, height, mmWidth, mmHeight);
    }
    if (crtcInfo) XRRFreeCrtcInfo(crtcInfo);
    if (outputInfo) XRRFreeOutputInfo(outputInfo);
    XRRFreeScreenResources(resources);
    return done;
}

void LinuxRandrRestore() {
    if (!g_saved.held) return;
    // Cleared first, so a second call does nothing and the next LinuxRandrSetMode saves the
    // desktop anew.
    g_saved.held = false;
    Display* display = g_saved.display;
    // Fetched again, since the resources used for the change were freed there; the saved CRTC and
    // mode are ids that stay usable without them.
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, g_saved.root);
    if (!resources) return;
    Apply(display, g_saved.root, resources, g_saved.crtc, g_saved.mode, g_saved.rotation, g_saved.x,
          g_saved.y, g_saved.outputs, g_saved.outputCount, g_saved.width, g_saved.height,
          g_saved.mmWidth, g_saved.mmHeight);
    XRRFreeScreenResources(resources);
}
