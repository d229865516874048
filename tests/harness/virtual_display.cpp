#include "virtual_display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <ftw.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "child_process.h"

namespace {

const int kServerStartMs = 15000;
const int kWindowManagerStartMs = 15000;
const char kXorg[] = "/usr/lib/xorg/Xorg";
const char kDummyDriver[] = "/usr/lib/xorg/modules/drivers/dummy_drv.so";

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) {
    remove(path);
    return 0;
}

std::string LogPath(const DisplayOptions& options, const VirtualDisplay& d, const char* file) {
    return (options.logDir.empty() ? d.workDir : options.logDir) + "/" + file;
}

// Xorg as root, on no console: it shares the active virtual terminal
// without switching to it or touching its mode (-sharevts -novtswitch), so
// it starts the same with or without a console. The configuration is the
// tests' own, and an empty directory stands for the machine's xorg.conf.d.
std::vector<std::string> XorgCommand(const DisplayOptions& options, const VirtualDisplay& d) {
    std::string confDir = d.workDir + "/xorg.conf.d";
    mkdir(confDir.c_str(), 0755);
    return {kXorg,
            "-displayfd",
            "3",
            "-config",
            QUORLIN_XORG_DUMMY_CONFIG,
            "-configdir",
            confDir,
            "-noreset",
            "-nolisten",
            "tcp",
            "-sharevts",
            "-novtswitch",
            "-logfile",
            LogPath(options, d, "xorg.log")};
}

std::vector<std::string> XvfbCommand(const DisplayOptions& options) {
    std::string screen =
        std::to_string(options.width) + "x" + std::to_string(options.height) + "x24";
    std::vector<std::string> argv = {"Xvfb", "-displayfd", "3",   "-screen", "0",
                                     screen, "-nolisten",  "tcp", "-noreset"};
    if (!options.authFile.empty()) {
        argv.push_back("-auth");
        argv.push_back(options.authFile);
    }
    if (!options.glx) {
        argv.push_back("-extension");
        argv.push_back("GLX");
    }
    return argv;
}

// The display number that the server writes to its descriptor 3 once it
// takes connections; false when it ends or says nothing in time.
bool ReadDisplayNumber(int fd, std::string* number) {
    std::string text;
    long long deadline = NowMs() + kServerStartMs;
    for (;;) {
        long long left = deadline - NowMs();
        if (left <= 0) return false;
        struct pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, (int)left) <= 0) continue;
        char buffer[32];
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) return false;
        text.append(buffer, (size_t)n);
        size_t end = text.find('\n');
        if (end != std::string::npos) {
            *number = text.substr(0, end);
            return !number->empty();
        }
    }
}

bool StartServer(const DisplayOptions& options, VirtualDisplay* d) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    ChildOptions child;
    child.descriptor3 = fds[1];
    child.logPath = LogPath(options, *d, options.modeSwitching ? "xorg-output.log" : "xvfb.log");
    d->server =
        StartProcess(options.modeSwitching ? XorgCommand(options, *d) : XvfbCommand(options),
                     ChildEnvironment({}), child);
    close(fds[1]);
    std::string number;
    bool ready = d->server > 0 && ReadDisplayNumber(fds[0], &number);
    close(fds[0]);
    if (ready) d->name = ":" + number;
    return ready;
}

bool AddMode640x480(const VirtualDisplay& d) {
    std::vector<std::string> env = {"DISPLAY=" + d.name};
    ToolOutput({"xrandr", "--newmode", "640x480_60", "25.18", "640", "656", "752", "800", "480",
                "490", "492", "525"},
               env);
    ToolOutput({"xrandr", "--addmode", "screen", "640x480_60"}, env);
    return ToolOutput({"xrandr"}, env).find("640x480") != std::string::npos;
}

bool StartWindowManager(const DisplayOptions& options, VirtualDisplay* d) {
    // A fresh home: openbox runs with the system's default configuration.
    std::string home = d->workDir + "/home";
    mkdir(home.c_str(), 0755);
    mkdir((home + "/.config").c_str(), 0755);
    ChildOptions child;
    child.logPath = LogPath(options, *d, "openbox.log");
    d->windowManager = StartProcess({"openbox", "--sm-disable"},
                                    ChildEnvironment({"DISPLAY=" + d->name, "HOME=" + home,
                                                      "XDG_CONFIG_HOME=" + home + "/.config"}),
                                    child);
    if (d->windowManager < 0) return false;
    long long deadline = NowMs() + kWindowManagerStartMs;
    while (NowMs() < deadline) {
        if (WindowManagerRunning(d->name)) return true;
        if (!IsRunning(d->windowManager)) return false;
        usleep(20000);
    }
    return false;
}

}  // namespace

bool StartVirtualDisplay(const DisplayOptions& options, VirtualDisplay* d, std::string* why) {
    *d = VirtualDisplay();
    char work[] = "/tmp/quorlin-display-XXXXXX";
    if (!mkdtemp(work)) {
        *why = "cannot make a private directory in /tmp";
        return false;
    }
    d->workDir = work;
    const char* server = options.modeSwitching ? "Xorg" : "Xvfb";
    bool ok = StartServer(options, d);
    if (!ok) *why = std::string(server) + " did not start";
    if (ok && options.mode640x480 && !AddMode640x480(*d)) {
        ok = false;
        *why = "xrandr could not add the 640x480 mode";
    }
    if (ok && options.windowManager && !StartWindowManager(options, d)) {
        ok = false;
        *why = "openbox did not start";
    }
    if (!ok) {
        if (!options.logDir.empty()) *why += "; see " + options.logDir;
        StopVirtualDisplay(d);
    }
    return ok;
}

void StopVirtualDisplay(VirtualDisplay* d) {
    StopProcess(d->windowManager, 2000);
    d->windowManager = -1;
    StopProcess(d->server, 2000);
    d->server = -1;
    if (!d->workDir.empty()) nftw(d->workDir.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
    d->workDir.clear();
    d->name.clear();
}

bool WindowManagerRunning(const std::string& name) {
    Display* x = XOpenDisplay(name.c_str());
    if (!x) return false;
    Atom check = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = XGetWindowProperty(x, DefaultRootWindow(x), check, 0, 1, False, XA_WINDOW, &type,
                                    &format, &count, &after, &data) == Success &&
                 count == 1;
    if (data) XFree(data);
    XCloseDisplay(x);
    return found;
}

std::string ModeSwitchingUnavailable() {
    if (access(kXorg, X_OK) != 0)
        return std::string(kXorg) + " is not installed (xserver-xorg-core)";
    if (access(kDummyDriver, R_OK) != 0) {
        return std::string(kDummyDriver) + " is not installed (xserver-xorg-video-dummy)";
    }
    // Without a console of its own, Xorg starts only as root.
    if (geteuid() != 0) return "Xorg needs root here, and the tests do not run as root";
    return "";
}

std::string UnusedDisplayName() {
    for (int n = 5000; n < 6000; ++n) {
        std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
        std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
        if (access(socket.c_str(), F_OK) != 0 && access(lock.c_str(), F_OK) != 0) {
            return ":" + std::to_string(n);
        }
    }
    return ":5999";
}
