#include "window_managers.h"

#include <stdlib.h>
#include <string.h>
#include <unistd.h>

namespace {

// The stock configuration binds Alt+Return to a terminal and starts a
// first-run wizard; this one does neither and binds only what a user of a
// tiling desktop needs to leave it.
// The first line marks it as i3's own (version 4) format: without it i3
// takes the file for an old one, converts it and adds a bar, which comes up
// a moment later and shrinks the window's tile.
const char kI3Config[] =
    "# i3 config file (v4)\n"
    "font pango:monospace 8\n"
    "bindsym Mod4+Shift+e exit\n";

// Without a wallpaper tool, Fluxbox pops a message on every mode change that
// takes the focus.
const char kFluxboxOverlay[] = "background: none\n";

// The stock autostart binds Alt+Return to a terminal; this one frees the key
// by taking the super key as the modifier, as the stock file suggests.
const char kHerbstluftwmAutostart[] =
    "#!/bin/sh\n"
    "Mod=Mod4\n"
    "herbstclient keyunbind --all\n"
    "herbstclient keybind $Mod-Shift-q quit\n"
    "herbstclient keybind $Mod-Shift-c close\n";

// Managers that talk to a session bus get one of their own.
const std::vector<WindowManager> kManagers = {
    {"openbox", "openbox", {"openbox", "--sm-disable"}, {}},
    {"xfwm4", "xfwm4", {"dbus-run-session", "--", "xfwm4"}, {}},
    {"metacity", "metacity", {"dbus-run-session", "--", "metacity", "--replace"}, {}},
    {"icewm", "icewm", {"icewm"}, {}},
    {"i3", "i3-wm", {"i3", "-c", "$HOME/.config/i3/config"}, {{".config/i3/config", kI3Config}}},
    {"fluxbox", "fluxbox", {"fluxbox"}, {{".fluxbox/overlay", kFluxboxOverlay}}},
    {"mutter", "mutter", {"dbus-run-session", "--", "mutter", "--x11", "--replace"}, {}},
    {"kwin", "kwin-x11", {"dbus-run-session", "--", "kwin_x11"}, {}},
    {"pekwm", "pekwm", {"pekwm"}, {}},
    {"blackbox", "blackbox", {"blackbox"}, {}},
    {"herbstluftwm",
     "herbstluftwm",
     {"herbstluftwm"},
     {{".config/herbstluftwm/autostart", kHerbstluftwmAutostart, true}}},
    // ICCCM alone: it names no check window, and is known by its hold on
    // the root's substructure.
    {"twm", "twm", {"twm"}, {}, false},
    // The tests' own tiling manager, each with one quirk of a real one
    // (tests/platform/quirky_manager.cpp says which).
    {"busy", nullptr, {QUORLIN_QUIRKY_MANAGER, "busy-leave"}, {}},
    {"dropping", nullptr, {QUORLIN_QUIRKY_MANAGER, "drops-fullscreen"}, {}},
    {"stale", nullptr, {QUORLIN_QUIRKY_MANAGER, "stale-screen"}, {}},
    {"keeping", nullptr, {QUORLIN_QUIRKY_MANAGER, "keeps-screen"}, {}},
    {"late", nullptr, {QUORLIN_QUIRKY_MANAGER, "late-stale-screen"}, {}},
    {"vanishing", nullptr, {QUORLIN_QUIRKY_MANAGER, "late-loses-window"}, {}},
    {"mislaying", nullptr, {QUORLIN_QUIRKY_MANAGER, "late-loses-maximized"}, {}},
    {"retiling", nullptr, {QUORLIN_QUIRKY_MANAGER, "late-retile"}, {}},
    {"losing", nullptr, {QUORLIN_QUIRKY_MANAGER, "loses-window"}, {}},
    {"nameless", nullptr, {QUORLIN_QUIRKY_MANAGER, "no-ewmh"}, {}, false},
};

// The program that the command finally runs: past dbus-run-session's "--".
std::string ProgramOf(const WindowManager& manager) {
    const std::vector<std::string>& argv = manager.argv;
    for (size_t i = 0; i + 1 < argv.size(); ++i) {
        if (argv[i] == "--") return argv[i + 1];
    }
    return argv[0];
}

bool InPath(const std::string& program) {
    if (program[0] == '/') return access(program.c_str(), X_OK) == 0;
    const char* path = getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    for (;;) {
        size_t end = dirs.find(':', start);
        std::string dir = dirs.substr(start, end == std::string::npos ? end : end - start);
        if (access((dir + "/" + program).c_str(), X_OK) == 0) return true;
        if (end == std::string::npos) return false;
        start = end + 1;
    }
}

}  // namespace

const WindowManager* FindWindowManager(const char* name) {
    for (const WindowManager& m : kManagers) {
        if (name && strcmp(m.name, name) == 0) return &m;
    }
    return nullptr;
}

const std::vector<WindowManager>& KnownWindowManagers() { return kManagers; }

std::string WindowManagerUnavailable(const WindowManager& manager) {
    for (const std::string& program : {manager.argv[0], ProgramOf(manager)}) {
        if (InPath(program)) continue;
        if (!manager.package) return program + " is not built (the tests' own)";
        return program + " is not installed (Debian package " + manager.package + ")";
    }
    return "";
}
