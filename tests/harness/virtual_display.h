// A virtual X display of the test's or benchmark's own: the server picks a
// free display number itself and says it once it takes connections, so
// runs at the same time never collide and no number is written anywhere.
// Optionally a window manager (openbox) on it, or Xorg with the dummy
// driver in place of Xvfb where the display mode must really change.
#pragma once

#include <sys/types.h>

#include <string>

struct DisplayOptions {
    bool windowManager = false;  // openbox manages the windows
    bool glx = true;             // the server offers OpenGL
    // Xorg with the dummy driver instead of Xvfb: a 1280x1024 desktop that
    // really switches to 640x480 (Xvfb cannot change its mode). Root only.
    bool modeSwitching = false;
    // The Xvfb's RandR also lists a 640x480 mode beside its 1024x768 one.
    bool mode640x480 = false;
    // The Xvfb screen's size.
    int width = 1024, height = 768;
    // Where not empty, the Xvfb admits only clients with this file's cookie
    // (its -auth file).
    std::string authFile = "";
    // Where the server's and the manager's logs go; empty: a private
    // directory that goes with the display.
    std::string logDir = "";
};

struct VirtualDisplay {
    std::string name;  // ":N"
    pid_t server = -1;
    pid_t windowManager = -1;
    std::string workDir;  // private: the manager's home, Xorg's empty config directory
};

// Starts the server (and the manager) and waits until they answer. On
// failure whatever started is stopped again and *why says what went wrong.
bool StartVirtualDisplay(const DisplayOptions& options, VirtualDisplay* display, std::string* why);

// Ends the manager and the server, whatever is running, and removes the
// private directory.
void StopVirtualDisplay(VirtualDisplay* display);

// A window manager has announced itself on the display (its check window
// on the root).
bool WindowManagerRunning(const std::string& name);

// Why the mode-switching server cannot run here (not root, Xorg or its
// dummy driver not installed), or empty when it can.
std::string ModeSwitchingUnavailable();

// A display name on which no server listens: beyond the numbers that
// servers picking the lowest free one will reach.
std::string UnusedDisplayName();
