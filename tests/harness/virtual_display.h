// A virtual X display of the test's or benchmark's own: the server picks a
// free display number itself and says it once it takes connections, so
// runs at the same time never collide and no number is written anywhere.
// The server is Xvfb, Xorg with the dummy driver where the display mode
// must really change, or the XWayland of a headless Weston; optionally a
// window manager runs on it (window_managers.h lists them).
#pragma once

#include <sys/types.h>

#include <string>

enum class DisplayServer {
    kXvfb,  // 1024x768, one mode unless mode640x480
    // Xorg with the dummy driver: a 1280x1024 desktop that really switches
    // to the other modes a monitor offers (1024x768, 800x600, 640x480).
    // Root only.
    kXorgDummy,
    // A headless Weston's XWayland, 1280x1024, with Weston's own X window
    // manager. The compositor runs in a mount namespace of its own with a
    // private /tmp, so its sockets and locks meet no other run's. Root only.
    kWestonXwayland,
};

struct DisplayOptions {
    DisplayServer server = DisplayServer::kXvfb;
    // The name of a manager in window_managers.h; null: none.
    const char* windowManager = nullptr;
    bool glx = true;  // the server offers OpenGL
    // The Xvfb's RandR also lists a 640x480 mode beside its 1024x768 one.
    bool mode640x480 = false;
    // The Xvfb screen's size.
    int width = 1024, height = 768;
    // Where not empty, the Xvfb admits only clients with this file's cookie
    // (its -auth file).
    std::string authFile = "";
    // The Xvfb offers RandR (without it, as Xorg with Xinerama).
    bool randr = true;
    // Where the server's and the manager's logs go; empty: a private
    // directory that goes with the display.
    std::string logDir = "";
};

// The displays that tests ask for by name (inline: ready before any
// test's own constants that copy them).
inline const DisplayOptions kPlainXvfb = {};
inline const DisplayOptions kXvfbWithoutGlx = {DisplayServer::kXvfb, nullptr, false};
inline const DisplayOptions kXvfbUnderOpenbox = {DisplayServer::kXvfb, "openbox"};
inline const DisplayOptions kXvfbWith640x480 = {DisplayServer::kXvfb, nullptr, true, true};
inline const DisplayOptions kXvfbWith640x480UnderOpenbox = {DisplayServer::kXvfb, "openbox", true,
                                                            true};
inline const DisplayOptions kXvfbWith640x480WithoutGlx = {DisplayServer::kXvfb, nullptr, false,
                                                          true};
// A screen more than twice the window's size both ways.
inline const DisplayOptions kLargeXvfb = {DisplayServer::kXvfb, nullptr, true, false, 1600, 1200};
inline const DisplayOptions kModeSwitchingXorg = {DisplayServer::kXorgDummy};
inline const DisplayOptions kModeSwitchingXorgUnderOpenbox = {DisplayServer::kXorgDummy, "openbox"};

struct VirtualDisplay {
    std::string name;  // ":N"
    pid_t server = -1;
    pid_t windowManager = -1;
    std::string windowManagerLog;  // its output, for a failure's message
    std::string workDir;           // private: the manager's home, Xorg's empty config directory
};

// Starts the server (and the manager) and waits until they answer: the
// manager until it has announced itself. On failure whatever started is
// stopped again and *why says what went wrong.
bool StartVirtualDisplay(const DisplayOptions& options, VirtualDisplay* display, std::string* why);

// Ends the manager and the server, whatever is running, and removes the
// private directory.
void StopVirtualDisplay(VirtualDisplay* display);

// A window manager has announced itself on the display: the root's
// _NET_SUPPORTING_WM_CHECK names a window whose own property names itself.
bool WindowManagerRunning(const std::string& name);

// Waits up to timeoutMs for that, woken by the root's property changes; gives
// up early when `manager` (if not -1) has ended.
bool WaitForWindowManager(const std::string& name, pid_t manager, int timeoutMs);

// Waits up to timeoutMs for a manager without EWMH, which sends nothing to
// tell that it is up: some client holds the root's substructure (redirects
// its children's requests). Gives up early when `manager` has ended.
bool WaitForSubstructureHolder(const std::string& name, pid_t manager, int timeoutMs);

// Why the server cannot run here (not root, not installed), or empty when
// it can.
std::string ServerUnavailable(DisplayServer server);

// Why the mode-switching server cannot run here, or empty when it can.
std::string ModeSwitchingUnavailable();

// A display name on which no server listens: beyond the numbers that
// servers picking the lowest free one will reach.
std::string UnusedDisplayName();
