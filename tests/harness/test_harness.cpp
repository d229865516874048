// The harness itself: what every display test stands on must not leak
// servers or processes, and must not hand two tests the same display.
#include <gtest/gtest.h>

// After gtest: Xlib's macros (None, Bool) clash with its names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dirent.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "child_process.h"
#include "pixel_reader.h"
#include "virtual_display.h"
#include "window_finder.h"
#include "window_managers.h"

namespace {

// The child of `parent` whose command is `comm`, or -1.
pid_t ChildNamed(pid_t parent, const char* comm) {
    DIR* proc = opendir("/proc");
    if (!proc) return -1;
    pid_t found = -1;
    while (dirent* entry = readdir(proc)) {
        pid_t pid = (pid_t)atoi(entry->d_name);
        if (pid <= 0) continue;
        char path[64], name[64] = "";
        int ppid = 0;
        snprintf(path, sizeof path, "/proc/%d/stat", (int)pid);
        FILE* stat = fopen(path, "r");
        if (!stat) continue;
        if (fscanf(stat, "%*d (%63[^)]) %*c %d", name, &ppid) == 2 && ppid == parent &&
            strcmp(name, comm) == 0) {
            found = pid;
        }
        fclose(stat);
        if (found > 0) break;
    }
    closedir(proc);
    return found;
}

// Whether pid has ended (gone, or a zombie that its new parent has not yet
// reaped), looking again for up to waitMs.
bool Ended(pid_t pid, int waitMs) {
    for (int waited = 0;; waited += 10) {
        char path[64], state = 0;
        snprintf(path, sizeof path, "/proc/%d/stat", (int)pid);
        FILE* stat = fopen(path, "r");
        if (!stat) return true;
        bool read = fscanf(stat, "%*d (%*[^)]) %c", &state) == 1;
        fclose(stat);
        if (read && state == 'Z') return true;
        if (waited >= waitMs) return false;
        usleep(10000);
    }
}

bool Answers(const std::string& name) {
    Display* d = XOpenDisplay(name.c_str());
    if (d) XCloseDisplay(d);
    return d != nullptr;
}

bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

TEST(VirtualDisplays, AtOnceGetTheirOwnNumbersAndEndWithTheirOwner) {
    VirtualDisplay a, b;
    std::string why;
    ASSERT_TRUE(StartVirtualDisplay({}, &a, &why)) << why;
    ASSERT_TRUE(StartVirtualDisplay(kXvfbUnderOpenbox, &b, &why)) << why;
    EXPECT_NE(a.name, b.name);
    EXPECT_TRUE(Answers(a.name));
    EXPECT_TRUE(Answers(b.name));
    EXPECT_FALSE(WindowManagerRunning(a.name));
    EXPECT_TRUE(WindowManagerRunning(b.name));

    std::string work = b.workDir;
    pid_t server = b.server, manager = b.windowManager;
    StopVirtualDisplay(&b);
    EXPECT_NE(kill(server, 0), 0) << "the server was left running";
    EXPECT_NE(kill(manager, 0), 0) << "the window manager was left running";
    EXPECT_FALSE(Exists(work)) << "the private directory was left behind";
    EXPECT_TRUE(Answers(a.name)) << "stopping one display ended the other";
    StopVirtualDisplay(&a);
    EXPECT_FALSE(Answers(UnusedDisplayName()));
}

// Sets the check property of `on` to name `named`.
void SetCheck(Display* x, Window on, Window named) {
    Atom check = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False);
    XChangeProperty(x, on, check, XA_WINDOW, 32, PropModeReplace, (unsigned char*)&named, 1);
    XSync(x, False);
}

// A manager counts as running only while its check window names itself, as
// EWMH has it: the root's property alone may be left by one that has gone.
TEST(VirtualDisplays, AManagerRunsWhileItsCheckWindowNamesItself) {
    VirtualDisplay v;
    std::string why;
    ASSERT_TRUE(StartVirtualDisplay(kPlainXvfb, &v, &why)) << why;
    Display* x = XOpenDisplay(v.name.c_str());
    ASSERT_TRUE(x);
    Window root = DefaultRootWindow(x);
    Window check = XCreateSimpleWindow(x, root, -1, -1, 1, 1, 0, 0, 0);
    SetCheck(x, root, check);
    EXPECT_FALSE(WindowManagerRunning(v.name)) << "the check window does not name itself";
    SetCheck(x, check, check);
    EXPECT_TRUE(WindowManagerRunning(v.name));
    EXPECT_TRUE(WaitForWindowManager(v.name, -1, 0));
    XDestroyWindow(x, check);
    XSync(x, False);
    EXPECT_FALSE(WindowManagerRunning(v.name)) << "the check window is gone";
    XCloseDisplay(x);
    StopVirtualDisplay(&v);
}

// The window of a title: the shown one before a hidden one of the same
// title, where the server has it, and its pixels read back.
TEST(WindowFinder, FindsTheShownWindowOfATitleWhereItIsAndReadsItsPixels) {
    VirtualDisplay v;
    std::string why;
    ASSERT_TRUE(StartVirtualDisplay(kPlainXvfb, &v, &why)) << why;
    Display* x = XOpenDisplay(v.name.c_str());
    ASSERT_TRUE(x);
    // A read outside the window is refused (BadMatch): no exit for it.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    Window root = DefaultRootWindow(x);
    Window hidden = XCreateSimpleWindow(x, root, 0, 0, 30, 30, 0, 0, 0x0000FF);
    Window shown = XCreateSimpleWindow(x, root, 10, 20, 50, 40, 0, 0, 0xFF0000);
    Window parent = XCreateSimpleWindow(x, root, 100, 100, 60, 60, 0, 0, 0x00FF00);
    Window nested = XCreateSimpleWindow(x, parent, 5, 6, 20, 20, 0, 0, 0x00FF00);
    XStoreName(x, hidden, "finder test");
    XStoreName(x, shown, "finder test");
    XStoreName(x, nested, "nested test");
    XMapWindow(x, shown);
    XMapWindow(x, parent);
    XMapWindow(x, nested);
    XSync(x, False);
    EXPECT_EQ(FindTitledWindow(x, "finder test"), shown);
    EXPECT_EQ(WaitForTitledWindow(x, "nested test", 5000), nested);
    EXPECT_EQ(FindTitledWindow(x, "no such title"), 0u);
    EXPECT_EQ(WaitForTitledWindow(x, "no such title", 0), 0u);
    Rect r = ClientArea(x, shown);
    EXPECT_TRUE(r.x == 10 && r.y == 20 && r.width == 50 && r.height == 40)
        << r.width << "x" << r.height << "+" << r.x << "+" << r.y;
    r = ClientArea(x, nested);
    EXPECT_TRUE(r.x == 105 && r.y == 106) << r.x << "," << r.y;
    Rect screen = RootArea(x);
    EXPECT_TRUE(screen.width == 1024 && screen.height == 768);
    Extents none = ReadFrameExtents(x, shown);
    EXPECT_TRUE(none.left == 0 && none.right == 0 && none.top == 0 && none.bottom == 0);

    // Cleared to its background: read from the root and from the window.
    XClearWindow(x, shown);
    XSync(x, False);
    EXPECT_EQ(ReadPixel(x, root, 10, 20), 0xFF0000);
    EXPECT_EQ(ReadPixel(x, root, 59, 59), 0xFF0000);
    EXPECT_EQ(ReadPixel(x, root, 60, 60), 0x000000) << "outside the window";
    EXPECT_EQ(ReadPixel(x, shown, 0, 0), 0xFF0000);
    EXPECT_EQ(ReadPixel(x, shown, 50, 0), -1) << "outside the window's own pixels";
    unsigned char rgb[3 * 4 * 2] = {0};
    ASSERT_TRUE(ReadPixels(x, root, 58, 20, 4, 1, rgb, 0, 1, 4));
    const unsigned char row[12] = {255, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(memcmp(rgb + 12, row, 12), 0) << "the second row, two red pixels then black";
    XCloseDisplay(x);
    StopVirtualDisplay(&v);
}

// Weston's XWayland, twice at once: each compositor in its own private /tmp
// still gets a display number of its own, with Weston's X window manager
// announced on it, and nothing of it outlives the stop.
TEST(VirtualDisplays, WestonXwaylandDisplaysAtOnceGetTheirOwnNumbers) {
    std::string unavailable = ServerUnavailable(DisplayServer::kWestonXwayland);
    ASSERT_TRUE(unavailable.empty()) << unavailable;
    const DisplayOptions weston = {DisplayServer::kWestonXwayland};
    VirtualDisplay a, b;
    std::string why;
    ASSERT_TRUE(StartVirtualDisplay(weston, &a, &why)) << why;
    ASSERT_TRUE(StartVirtualDisplay(weston, &b, &why)) << why;
    EXPECT_NE(a.name, b.name);
    for (VirtualDisplay* d : {&a, &b}) {
        // Asked first: the server starts with the first client, and the
        // display is ready once Weston's manager has announced itself.
        EXPECT_TRUE(WindowManagerRunning(d->name)) << d->name;
        EXPECT_TRUE(Answers(d->name)) << d->name;
        Display* x = XOpenDisplay(d->name.c_str());
        ASSERT_TRUE(x);
        Rect screen = RootArea(x);
        EXPECT_TRUE(screen.width == 1280 && screen.height == 1024)
            << screen.width << "x" << screen.height;
        XCloseDisplay(x);
    }
    pid_t server = a.server;
    // Its number may be taken at once by another run on the machine: what
    // must be gone is its own XWayland.
    pid_t xwayland = ChildNamed(server, "Xwayland");
    ASSERT_GT(xwayland, 0) << "Weston runs its XWayland";
    StopVirtualDisplay(&a);
    EXPECT_NE(kill(server, 0), 0) << "Weston was left running";
    EXPECT_TRUE(Ended(xwayland, 5000)) << "its XWayland still runs";
    EXPECT_TRUE(Answers(b.name)) << "stopping one ended the other";
    StopVirtualDisplay(&b);
}

// Whether a window mapped on `name` is mapped (by the manager) within
// timeoutMs, nothing else happening on the display meanwhile.
bool MapsAWindowAtOnce(const std::string& name, int timeoutMs) {
    Display* x = XOpenDisplay(name.c_str());
    if (!x) return false;
    Window w = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 64, 64, 0, 0, 0);
    // Its own place asked, as the program asks its own: a manager that lets
    // the user place other windows (twm, holding the server meanwhile) maps
    // it at once.
    XSizeHints place = {};
    place.flags = USPosition | USSize;
    place.width = place.height = 64;
    XSetWMNormalHints(x, w, &place);
    XSelectInput(x, w, StructureNotifyMask);
    XMapWindow(x, w);
    XFlush(x);
    long long deadline = NowMs() + timeoutMs;
    bool mapped = false;
    while (!mapped && NowMs() < deadline) {
        XEvent e;
        if (XCheckTypedWindowEvent(x, w, MapNotify, &e)) {
            mapped = true;
        } else {
            usleep(10000);
        }
    }
    XCloseDisplay(x);
    return mapped;
}

// A manager is ready once the harness says so: a window mapped at that
// very moment is mapped, with no further event to wake the manager (openbox
// announces itself before its loop runs, and would leave such a window
// unmapped for ever). Openbox a few times, since it fails on a race.
TEST(WindowManagers, MapAWindowMappedTheMomentTheyAreReady) {
    int tried = 0;
    for (const WindowManager& m : KnownWindowManagers()) {
        if (!WindowManagerUnavailable(m).empty()) continue;
        const int rounds = strcmp(m.name, "openbox") == 0 ? 5 : 1;
        for (int round = 0; round < rounds; ++round) {
            VirtualDisplay d;
            std::string why;
            const DisplayOptions options = {DisplayServer::kXvfb, m.name};
            ASSERT_TRUE(StartVirtualDisplay(options, &d, &why)) << why;
            EXPECT_TRUE(MapsAWindowAtOnce(d.name, 5000))
                << m.name << " did not map a window within 5000 ms, round " << round + 1;
            StopVirtualDisplay(&d);
        }
        ++tried;
    }
    ASSERT_GT(tried, 0) << "no window manager is installed";
}

// A manager that cannot start says why, naming what to install.
TEST(WindowManagers, OneThatCannotStartSaysWhatToInstall) {
    struct Case {
        WindowManager manager;
        const char* says;  // empty: it can start
    };
    const Case cases[] = {
        {{"absent", "absent-wm", {"no-such-wm-here"}, {}},
         "no-such-wm-here is not installed (Debian package absent-wm)"},
        {{"behind a bus", "bus-wm", {"dbus-run-session", "--", "no-such-wm-here"}, {}},
         "no-such-wm-here is not installed (Debian package bus-wm)"},
        {{"present", "coreutils", {"true"}, {}}, ""},
        {{"unbuilt", nullptr, {"/no/such/quirky_manager", "busy-leave"}, {}},
         "/no/such/quirky_manager is not built (the tests' own)"},
        {{"built", nullptr, {"/bin/true"}, {}}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WindowManagerUnavailable(c.manager), c.says) << c.manager.name;
    }
    for (const WindowManager& m : KnownWindowManagers()) {
        EXPECT_EQ(FindWindowManager(m.name), &m);
    }
    EXPECT_EQ(FindWindowManager("no such manager"), nullptr);
    VirtualDisplay d;
    std::string why;
    const DisplayOptions unknown = {DisplayServer::kXvfb, "no such manager"};
    EXPECT_FALSE(StartVirtualDisplay(unknown, &d, &why));
    EXPECT_EQ(why, "no window manager is called no such manager");
    EXPECT_EQ(d.server, -1) << "the server was left running";
}

TEST(ChildProcesses, ReportExitCodesSignalsAndOutput) {
    int code = 0;
    pid_t pid = StartProcess({"sh", "-c", "exit 7"}, ProcessEnvironment({}), {});
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(WaitForExit(pid, 5000, &code));
    EXPECT_EQ(code, 7);

    pid = StartProcess({"sh", "-c", "kill -KILL $$"}, ProcessEnvironment({}), {});
    ASSERT_TRUE(WaitForExit(pid, 5000, &code));
    EXPECT_EQ(code, 128 + SIGKILL);

    EXPECT_EQ(RunTool({"sh", "-c", "exit 3"}, ProcessEnvironment({}), "/dev/null"), 3);
    EXPECT_EQ(RunTool({"no-such-tool-here"}, ProcessEnvironment({}), "/dev/null"), 127);
    EXPECT_EQ(ToolOutput({"sh", "-c", "echo out; echo err >&2; echo \"$QUORLIN_X\""},
                         {"QUORLIN_X=given"}),
              "out\ngiven\n");
    EXPECT_EQ(ChildEnvironment({"DISPLAY=:7"}).back(), "DISPLAY=:7");
    for (const std::string& e : ChildEnvironment({})) {
        EXPECT_NE(e.compare(0, 8, "DISPLAY="), 0) << "a child would inherit the display";
    }
}

TEST(ChildProcesses, StopEndsWhatTheChildStarted) {
    char file[] = "/tmp/quorlin-grandchild-XXXXXX";
    int fd = mkstemp(file);
    ASSERT_GE(fd, 0);
    close(fd);
    // A launcher that starts a long child of its own and waits on it.
    pid_t pid = StartProcess({"sh", "-c", std::string("sleep 100 & echo $! > ") + file + "; wait"},
                             ProcessEnvironment({}), {});
    ASSERT_GT(pid, 0);
    long grandchild = 0;
    long long deadline = NowMs() + 5000;
    while (grandchild <= 0 && NowMs() < deadline) {
        FILE* f = fopen(file, "r");
        if (f && fscanf(f, "%ld", &grandchild) != 1) grandchild = 0;
        if (f) fclose(f);
        usleep(10000);
    }
    ASSERT_GT(grandchild, 0);
    EXPECT_TRUE(IsRunning(pid));
    StopProcess(pid, 1000);
    EXPECT_FALSE(IsRunning(pid));
    // The grandchild is not ours to reap: gone, or a zombie on its way.
    deadline = NowMs() + 2000;
    std::string stat;
    do {
        stat.clear();
        FILE* f = fopen(("/proc/" + std::to_string(grandchild) + "/stat").c_str(), "r");
        if (f) {
            char line[512] = "";
            if (fgets(line, sizeof line, f)) stat = line;
            fclose(f);
        }
        if (stat.empty() || stat.find(") Z") != std::string::npos) break;
        usleep(10000);
    } while (NowMs() < deadline);
    EXPECT_TRUE(stat.empty() || stat.find(") Z") != std::string::npos)
        << "the launcher's child outlived the stop: " << stat;
    remove(file);
}

}  // namespace
