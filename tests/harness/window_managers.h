// The window managers that the harness can start on a display of its own:
// how each starts, what it needs in its fresh home, and the Debian package
// that brings it (none for the tests' own quirky manager, which the build
// makes). Each runs with its own HOME and XDG_RUNTIME_DIR, so no
// user's settings and no other run's session reach it.
#pragma once

#include <string>
#include <vector>

struct ConfigFile {
    const char* path;  // under the manager's home
    const char* text;
    bool executable = false;
};

struct WindowManager {
    const char* name;     // as DisplayOptions::windowManager names it
    const char* package;  // the Debian package that brings it; null: the build makes it
    // The command, "$HOME" standing for the fresh home.
    std::vector<std::string> argv;
    std::vector<ConfigFile> files;
    // It names itself by EWMH's check window; one that does not is known to
    // run once it holds the root's substructure.
    bool ewmh = true;
};

// The manager of this name, or null.
const WindowManager* FindWindowManager(const char* name);

// Every manager the harness knows.
const std::vector<WindowManager>& KnownWindowManagers();

// Why the manager cannot start here (its program is not installed, naming
// the package), or empty when it can.
std::string WindowManagerUnavailable(const WindowManager& manager);
