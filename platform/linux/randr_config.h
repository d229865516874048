// The part of the X server's display configuration that a mode change can
// alter, as RandR describes it: the screen's size and, for every CRTC, its
// mode, position, rotation and outputs. Plain data, so that it can be handed
// from one process to another.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

const int kRandrMaxCrtcs = 32;
const int kRandrMaxOutputs = 8;

struct LinuxRandrCrtc {
    RRCrtc crtc;
    RRMode mode;  // None while the CRTC is off
    int x, y;
    Rotation rotation;
    int outputCount;
    RROutput outputs[kRandrMaxOutputs];
};

struct LinuxRandrConfig {
    int width, height;      // the screen, in pixels
    int mmWidth, mmHeight;  // and in millimetres
    int crtcCount;
    LinuxRandrCrtc crtcs[kRandrMaxCrtcs];
};

// Whether every field of `config` is one that LinuxTakeRandrConfig could have
// given: the counts within the arrays, sizes and positions within X's
// 16-bit range, one rotation, resource ids that are ids, an output for
// every CRTC that is on, no CRTC twice. A configuration that comes from
// another process is checked with it before anything is changed.
bool LinuxRandrConfigIsSound(const LinuxRandrConfig& config);

// The configuration now in force; false where the server has no RandR 1.2.
bool LinuxTakeRandrConfig(Display* display, LinuxRandrConfig* config);

// Whether `config` is the configuration in force; false as well where the
// server cannot be asked (a lost connection).
bool LinuxRandrConfigIsCurrent(Display* display, const LinuxRandrConfig& config);

// Puts back whatever differs from `saved`, as one change under a server
// grab, and leaves alone what already matches. Returns whether anything had
// to change; an unsound `saved` changes nothing.
bool LinuxRestoreRandrConfig(Display* display, const LinuxRandrConfig& saved);
