#include "virtual_display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <ftw.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "child_process.h"
#include "window_managers.h"

namespace {

const int kServerStartMs = 15000;
// xfwm4 takes a few seconds to announce itself.
const int kWindowManagerStartMs = 15000;
// From its announcement to managing a window: openbox still loads its theme.
const int kWindowManagerReadyMs = 10000;
// How often the probe nudges a manager that has not managed it yet.
const int kNudgeEveryMs = 100;
const char kWestonLogLine[] = "xserver listening on display :";
// Starts of Weston while servers outside take its display number first.
const int kWestonAttempts = 3;
const char kXorg[] = "/usr/lib/xorg/Xorg";
const char kDummyDriver[] = "/usr/lib/xorg/modules/drivers/dummy_drv.so";
const char kWeston[] = "/usr/bin/weston";
const char kXwayland[] = "/usr/bin/Xwayland";

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) {
    remove(path);
    return 0;
}

std::string LogPath(const DisplayOptions& options, const VirtualDisplay& d, const char* file) {
    return (options.logDir.empty() ? d.workDir : options.logDir) + "/" + file;
}

const char* ServerLogName(DisplayServer server) {
    switch (server) {
        case DisplayServer::kXorgDummy:
            return "xorg-output.log";
        case DisplayServer::kWestonXwayland:
            return "weston.log";
        default:
            return "xvfb.log";
    }
}

// The last lines of a log, on one line, to say why something did not start.
std::string LogTail(const std::string& path) {
    std::string text = ReadFile(path);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    size_t from = text.size();
    for (int lines = 0; lines < 3 && from != std::string::npos && from > 0; ++lines)
        from = text.rfind('\n', from - 1);
    std::string tail = text.substr(from == std::string::npos ? 0 : from + 1);
    for (char& c : tail)
        if (c == '\n') c = '|';
    return tail.empty() ? "its log is empty" : "its log ends: " + tail;
}

const char* ServerName(DisplayServer server) {
    switch (server) {
        case DisplayServer::kXorgDummy:
            return "Xorg";
        case DisplayServer::kWestonXwayland:
            return "Weston's XWayland";
        default:
            return "Xvfb";
    }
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
    if (!options.randr) {
        argv.push_back("-extension");
        argv.push_back("RANDR");
    }
    return argv;
}

// Weston in a mount namespace of its own with a private /tmp: XWayland's
// lock files and path sockets stay inside it, while its abstract socket,
// which clients reach first, is shared and taken only where free. The
// runtime directory and home are in the private /tmp too. Inside a chroot
// (a brand-new root for trying the build) / is no mount point of its own and
// cannot be made private; there the tmpfs stays inside as long as no mount
// is shared with the outside.
std::vector<std::string> WestonCommand() {
    const char script[] =
        "if ! mount --make-rprivate / 2>/dev/null && grep -q ' shared:' /proc/self/mountinfo; "
        "then\n"
        "  echo 'no private /tmp for Weston: / is no mount point and mounts are shared' >&2\n"
        "  exit 1\n"
        "fi\n"
        "mount -t tmpfs tmpfs /tmp || exit 1\n"
        "mkdir -m 1777 /tmp/.X11-unix && mkdir -m 700 /tmp/runtime || exit 1\n"
        // The private /tmp has no lock files of the servers outside, whose
        // abstract sockets are taken: a lock naming a live process (1) for
        // each makes XWayland pass their numbers by.
        "for n in $(grep -o '@/tmp/.X11-unix/X[0-9]*' /proc/net/unix | sed 's/.*X//' | sort -un); "
        "do\n"
        "  printf '%10d\\n' 1 >/tmp/.X$n-lock\n"
        "done\n"
        "export XDG_RUNTIME_DIR=/tmp/runtime HOME=/tmp/runtime\n"
        "exec weston --no-config --backend=headless-backend.so --use-pixman --xwayland "
        "--width=1280 --height=1024 --socket=quorlin-wayland\n";
    return {"unshare", "--mount", "--propagation", "unchanged", "sh", "-c", script};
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

// The number after Weston's "xserver listening on display :" in its log.
std::string WestonDisplayNumber(const std::string& logPath) {
    FILE* f = fopen(logPath.c_str(), "r");
    if (!f) return "";
    char line[512];
    std::string number;
    while (number.empty() && fgets(line, sizeof line, f)) {
        const char* at = strstr(line, kWestonLogLine);
        if (!at) continue;
        for (const char* c = at + sizeof kWestonLogLine - 1; *c >= '0' && *c <= '9'; ++c)
            number += *c;
    }
    fclose(f);
    return number;
}

// Weston names XWayland's display in its log once it listens there (the
// server itself starts with the first client); woken by writes to the log.
bool WaitForWestonDisplay(const std::string& logPath, pid_t weston, std::string* number) {
    int watch = inotify_init1(IN_CLOEXEC);
    if (watch < 0) return false;
    inotify_add_watch(watch, logPath.c_str(), IN_MODIFY);
    long long deadline = NowMs() + kServerStartMs;
    for (;;) {
        *number = WestonDisplayNumber(logPath);
        long long left = deadline - NowMs();
        if (!number->empty() || left <= 0 || !IsRunning(weston)) break;
        // A slice: an ended Weston writes nothing more.
        struct pollfd p = {watch, POLLIN, 0};
        if (poll(&p, 1, left < 200 ? (int)left : 200) > 0) {
            char events[4096];
            if (read(watch, events, sizeof events) < 0) break;
        }
    }
    close(watch);
    return !number->empty();
}

// Whether Weston's log says that the abstract socket of display `number`
// was taken: a server outside that started after the locks were written
// took the number first, and Weston listens on it all the same, in its
// private /tmp only, where no client outside reaches it.
bool WestonLostTheNumber(const std::string& logPath, const std::string& number) {
    std::string text = ReadFile(logPath);
    return text.find("failed to bind to @/tmp/.X11-unix/X" + number + ":") != std::string::npos;
}

bool StartWeston(const DisplayOptions& options, VirtualDisplay* d) {
    ChildOptions child;
    child.logPath = LogPath(options, *d, ServerLogName(options.server));
    for (int attempt = 1;; ++attempt) {
        // The log is the file the display number is read from: empty first.
        FILE* f = fopen(child.logPath.c_str(), "w");
        if (f) fclose(f);
        d->server = StartProcess(WestonCommand(), ChildEnvironment({}), child);
        std::string number;
        if (d->server <= 0 || !WaitForWestonDisplay(child.logPath, d->server, &number)) {
            return false;
        }
        if (WestonLostTheNumber(child.logPath, number) && attempt < kWestonAttempts) {
            // Its own display would be another's: again, with that number locked.
            StopProcess(d->server, 2000);
            d->server = -1;
            continue;
        }
        d->name = ":" + number;
        if (WestonLostTheNumber(child.logPath, number)) return false;
        // Weston's own X window manager comes up with the server.
        return WaitForWindowManager(d->name, d->server, kWindowManagerStartMs);
    }
}

bool StartServer(const DisplayOptions& options, VirtualDisplay* d) {
    if (options.server == DisplayServer::kWestonXwayland) return StartWeston(options, d);
    bool xorg = options.server == DisplayServer::kXorgDummy;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    ChildOptions child;
    child.descriptor3 = fds[1];
    child.logPath = LogPath(options, *d, ServerLogName(options.server));
    d->server = StartProcess(xorg ? XorgCommand(options, *d) : XvfbCommand(options),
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

// "$HOME" in an argument stands for the manager's fresh home.
std::string WithHome(const std::string& arg, const std::string& home) {
    size_t at = arg.find("$HOME");
    return at == std::string::npos ? arg : arg.substr(0, at) + home + arg.substr(at + 5);
}

void WriteFile(const std::string& path, const char* text, bool executable) {
    for (size_t i = 1; i < path.size(); ++i) {
        if (path[i] == '/') mkdir(path.substr(0, i).c_str(), 0755);
    }
    FILE* f = fopen(path.c_str(), "w");
    if (!f) return;
    fputs(text, f);
    fclose(f);
    if (executable) chmod(path.c_str(), 0755);
}

// A manager announces itself before its event loop runs. Openbox reads the
// events that come meanwhile into a queue of its own, which its loop looks
// at only when another event wakes it: a window mapped just after the
// announcement would wait for ever. So the manager is ready once it has
// mapped a window of the harness's own, which the harness nudges with an
// empty change of a root property until it does; its loop then has emptied
// that queue. The probe takes no focus and is gone before the test starts.
bool ManagesAWindow(const std::string& name, pid_t manager, int timeoutMs) {
    Display* x = XOpenDisplay(name.c_str());
    if (!x) return false;
    Window root = DefaultRootWindow(x);
    Window probe = XCreateSimpleWindow(x, root, 0, 0, 16, 16, 0, 0, 0);
    XStoreName(x, probe, "quorlin harness probe");
    XWMHints hints = {};
    hints.flags = InputHint;
    hints.input = False;
    XSetWMHints(x, probe, &hints);
    // A place of its own asking: a manager that lets the user place new
    // windows (twm) maps this one at once.
    XSizeHints place = {};
    place.flags = USPosition | USSize;
    place.width = place.height = 16;
    XSetWMNormalHints(x, probe, &place);
    XSelectInput(x, probe, StructureNotifyMask);
    XMapWindow(x, probe);
    XFlush(x);
    Atom nudge = XInternAtom(x, "_QUORLIN_HARNESS_NUDGE", False);
    long long deadline = NowMs() + timeoutMs;
    bool mapped = false;
    for (;;) {
        XEvent e;
        while (!mapped && XCheckTypedWindowEvent(x, probe, MapNotify, &e)) mapped = true;
        long long left = deadline - NowMs();
        if (mapped || left <= 0 || !IsRunning(manager)) break;
        struct pollfd p = {ConnectionNumber(x), POLLIN, 0};
        if (poll(&p, 1, left < kNudgeEveryMs ? (int)left : kNudgeEveryMs) == 0) {
            XChangeProperty(x, root, nudge, XA_CARDINAL, 32, PropModeAppend, nullptr, 0);
            XFlush(x);
        } else {
            // Read what came; the check above picks the map out of it.
            XEventsQueued(x, QueuedAfterReading);
        }
    }
    XDestroyWindow(x, probe);
    XDeleteProperty(x, root, nudge);
    XSync(x, False);
    XCloseDisplay(x);
    return mapped;
}

bool StartWindowManager(const DisplayOptions& options, VirtualDisplay* d, std::string* why) {
    const WindowManager* manager = FindWindowManager(options.windowManager);
    if (!manager) {
        *why = std::string("no window manager is called ") + options.windowManager;
        return false;
    }
    *why = WindowManagerUnavailable(*manager);
    if (!why->empty()) return false;
    // A fresh home and runtime directory: the manager runs with the
    // system's defaults and the few files of its own.
    std::string home = d->workDir + "/home", runtime = d->workDir + "/runtime";
    mkdir(home.c_str(), 0755);
    mkdir((home + "/.config").c_str(), 0755);
    mkdir(runtime.c_str(), 0700);
    for (const ConfigFile& file : manager->files)
        WriteFile(home + "/" + file.path, file.text, file.executable);
    std::vector<std::string> argv;
    for (const std::string& arg : manager->argv) argv.push_back(WithHome(arg, home));
    ChildOptions child;
    child.logPath = LogPath(options, *d, (std::string(manager->name) + ".log").c_str());
    d->windowManagerLog = child.logPath;
    d->windowManager = StartProcess(
        argv,
        ChildEnvironment({"DISPLAY=" + d->name, "HOME=" + home,
                          "XDG_CONFIG_HOME=" + home + "/.config", "XDG_RUNTIME_DIR=" + runtime}),
        child);
    bool up = d->windowManager > 0 &&
              (manager->ewmh
                   ? WaitForWindowManager(d->name, d->windowManager, kWindowManagerStartMs)
                   : WaitForSubstructureHolder(d->name, d->windowManager, kWindowManagerStartMs));
    if (up) {
        if (ManagesAWindow(d->name, d->windowManager, kWindowManagerReadyMs)) return true;
        *why = IsRunning(d->windowManager)
                   ? std::string(manager->name) + " announced itself but mapped no window within " +
                         std::to_string(kWindowManagerReadyMs) + " ms"
                   : std::string(manager->name) + " ended after announcing itself";
        return false;
    }
    *why = std::string(manager->name) + (d->windowManager > 0 && IsRunning(d->windowManager)
                                             ? " did not announce itself"
                                             : " did not start");
    return false;
}

int g_trappedErrors = 0;
int TrapError(Display*, XErrorEvent*) {
    ++g_trappedErrors;
    return 0;
}

// The window that w's _NET_SUPPORTING_WM_CHECK names, or 0.
Window CheckWindowOf(Display* x, Window w) {
    Atom check = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window named = 0;
    if (XGetWindowProperty(x, w, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                           &data) == Success &&
        data && count == 1 && format == 32) {
        named = (Window)((unsigned long*)data)[0];
    }
    if (data) XFree(data);
    return named;
}

// The check window of a running manager names itself; one left behind by
// a manager that has gone no longer exists (an error, trapped).
bool Announced(Display* x) {
    int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler(TrapError);
    g_trappedErrors = 0;
    Window check = CheckWindowOf(x, DefaultRootWindow(x));
    bool announced = check && CheckWindowOf(x, check) == check;
    XSync(x, False);
    XSetErrorHandler(previous);
    return announced && g_trappedErrors == 0;
}

}  // namespace

// A manager without EWMH is up once it holds the root's substructure
// (redirects its children's requests); it sends nothing to tell.
bool WaitForSubstructureHolder(const std::string& name, pid_t manager, int timeoutMs) {
    Display* x = XOpenDisplay(name.c_str());
    if (!x) return false;
    long long deadline = NowMs() + timeoutMs;
    bool held = false;
    for (;;) {
        XWindowAttributes root;
        held = XGetWindowAttributes(x, DefaultRootWindow(x), &root) &&
               (root.all_event_masks & SubstructureRedirectMask) != 0;
        if (held || NowMs() >= deadline || !IsRunning(manager)) break;
        usleep(10000);
    }
    XCloseDisplay(x);
    return held;
}

bool StartVirtualDisplay(const DisplayOptions& options, VirtualDisplay* d, std::string* why) {
    *d = VirtualDisplay();
    char work[] = "/tmp/quorlin-display-XXXXXX";
    if (!mkdtemp(work)) {
        *why = "cannot make a private directory in /tmp";
        return false;
    }
    d->workDir = work;
    *why = ServerUnavailable(options.server);
    bool ok = why->empty() && StartServer(options, d);
    if (!ok && why->empty()) {
        *why = std::string(ServerName(options.server)) + " did not start; " +
               LogTail(LogPath(options, *d, ServerLogName(options.server)));
    }
    if (ok && options.mode640x480 && !AddMode640x480(*d)) {
        ok = false;
        *why = "xrandr could not add the 640x480 mode";
    }
    if (ok && options.windowManager && !StartWindowManager(options, d, why)) ok = false;
    if (!ok) {
        if (!options.logDir.empty()) *why += "; see " + options.logDir;
        StopVirtualDisplay(d);
    }
    return ok;
}

void StopVirtualDisplay(VirtualDisplay* d) {
    StopProcess(d->windowManager, 2000);
    d->windowManager = -1;
    d->windowManagerLog.clear();
    StopProcess(d->server, 2000);
    d->server = -1;
    if (!d->workDir.empty()) nftw(d->workDir.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
    d->workDir.clear();
    d->name.clear();
}

bool WindowManagerRunning(const std::string& name) {
    Display* x = XOpenDisplay(name.c_str());
    if (!x) return false;
    bool announced = Announced(x);
    XCloseDisplay(x);
    return announced;
}

bool WaitForWindowManager(const std::string& name, pid_t manager, int timeoutMs) {
    Display* x = XOpenDisplay(name.c_str());
    if (!x) return false;
    // Selected before the first look, so no change between look and wait
    // goes unseen.
    XSelectInput(x, DefaultRootWindow(x), PropertyChangeMask);
    long long deadline = NowMs() + timeoutMs;
    bool announced = false;
    for (;;) {
        while (XPending(x)) {
            XEvent e;
            XNextEvent(x, &e);
        }
        announced = Announced(x);
        long long left = deadline - NowMs();
        if (announced || left <= 0 || (manager > 0 && !IsRunning(manager))) break;
        // A slice: a manager that ends changes no property.
        struct pollfd p = {ConnectionNumber(x), POLLIN, 0};
        poll(&p, 1, left < 200 ? (int)left : 200);
    }
    XCloseDisplay(x);
    return announced;
}

std::string ServerUnavailable(DisplayServer server) {
    if (server == DisplayServer::kXorgDummy) {
        if (access(kXorg, X_OK) != 0)
            return std::string(kXorg) + " is not installed (xserver-xorg-core)";
        if (access(kDummyDriver, R_OK) != 0) {
            return std::string(kDummyDriver) + " is not installed (xserver-xorg-video-dummy)";
        }
        // Without a console of its own, Xorg starts only as root.
        if (geteuid() != 0) return "Xorg needs root here, and the tests do not run as root";
    }
    if (server == DisplayServer::kWestonXwayland) {
        if (access(kWeston, X_OK) != 0) return std::string(kWeston) + " is not installed (weston)";
        if (access(kXwayland, X_OK) != 0)
            return std::string(kXwayland) + " is not installed (xwayland)";
        // A mount namespace of its own needs root.
        if (geteuid() != 0)
            return "Weston's private /tmp needs root, and the tests do not run as root";
    }
    return "";
}

std::string ModeSwitchingUnavailable() { return ServerUnavailable(DisplayServer::kXorgDummy); }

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
