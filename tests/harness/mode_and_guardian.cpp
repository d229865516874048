/*
 * Looks at the program from outside, through the X server and through /proc. Windows are found by
 * walking the tree from the root, the mode is read from the primary output's CRTC, and guardians
 * are recognised by how their command line ends. Processes and windows may vanish during a search;
 * an unreadable command line or descriptor directory counts as empty, not as an error.
 */
#include "mode_and_guardian.h"

// After the harness's headers: Xlib's macros clash with gtest's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <dirent.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "child_process.h"
#include "session.h"
#include "window_finder.h"

namespace {

// A server need not have a primary output set; the first one listed then stands in, and 0 means
// there is none at all.
RROutput PrimaryOutput(Display* display, const XRRScreenResources* resources) {
    RROutput primary = XRRGetOutputPrimary(display, DefaultRootWindow(display));
    if (primary) return primary;
    return resources->noutput > 0 ? resources->outputs[0] : 0;
}

// The command line of a process, its NUL separators as blanks.
std::string CommandLine(const char* pid) {
    // The kernel ends each argument with a NUL, the last one too, so the text normally ends in a
    // blank. GuardianPids relies on that.
    std::string path = std::string("/proc/") + pid + "/cmdline";
    FILE* f = fopen(path.c_str(), "r");
    if (!f) return "";
    std::string text;
    int c;
    while ((c = fgetc(f)) != EOF) text += c ? (char)c : ' ';
    fclose(f);
    return text;
}

// Among w and its descendants (a manager's frame holds the client).
Window WindowOf(Window w, long pid, const char* title) {
    char* name = nullptr;
    bool titled = XFetchName(g_xdisplay, w, &name) && name && strcmp(name, title) == 0;
    if (name) XFree(name);
    long owner = 0;
    // Title, process and visibility must all match. The title is compared first, so the process id
    // is asked for only on windows that bear it.
    if (titled && ReadLongProperty(g_xdisplay, w, "_NET_WM_PID", XA_CARDINAL, &owner, 1) == 1 &&
        owner == pid && WindowViewable(g_xdisplay, w)) {
        return w;
    }
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (XQueryTree(g_xdisplay, w, &root, &parent, &children, &count)) {
        // Depth first, and the first match ends the search at every level.
        for (unsigned int i = 0; i < count && !found; ++i)
            found = WindowOf(children[i], pid, title);
    }
    if (children) XFree(children);
    return found;
}

}  // namespace

WindowId WaitForWindowOf(pid_t pid, const char* title, int timeoutMs) {
    long long deadline = NowMs() + timeoutMs;
    for (;;) {
        Window w = WindowOf(DefaultRootWindow(g_xdisplay), pid, title);
        // At least one search is made, even with a timeout of 0, and w is 0 when the time runs
        // out.
        if (w || NowMs() >= deadline) return w;
        usleep(20000);
    }
}

Rect PrimaryMode() {
    Rect mode = {0, 0, 0, 0};
    Display* display = g_xdisplay;
    XRRScreenResources* resources =
        XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
    if (!resources) return mode;
    XRROutputInfo* output = XRRGetOutputInfo(display, resources, PrimaryOutput(display, resources));
    // An output that is switched off has no CRTC, and the mode then stays all zeros.
    if (output && output->crtc) {
        XRRCrtcInfo* crtc = XRRGetCrtcInfo(display, resources, output->crtc);
        if (crtc) {
            mode = Rect{crtc->x, crtc->y, (int)crtc->width, (int)crtc->height};
            XRRFreeCrtcInfo(crtc);
        }
    }
    if (output) XRRFreeOutputInfo(output);
    XRRFreeScreenResources(resources);
    return mode;
}

std::string DescribeMode() {
    // The root's size is reported beside the mode because RandR sets the two separately, so they
    // can differ.
    Rect screen = RootArea(g_xdisplay);
    return Describe(PrimaryMode()) + " on a " + std::to_string(screen.width) + "x" +
           std::to_string(screen.height) + " screen";
}

bool KillClient(WindowId w) {
    // This closes the client's whole connection, not just w; DestroyFromOutside removes the window
    // alone.
    XKillClient(g_xdisplay, w);
    XSync(g_xdisplay, False);
    return true;
}

std::vector<pid_t> GuardianPids() {
    std::vector<pid_t> pids;
    DIR* proc = opendir("/proc");
    if (!proc) return pids;
    // The closing blank matches the NUL after the last argument. It keeps display ":9" from
    // matching a guardian of ":99", and a command line with further arguments does not match
    // either.
    std::string tail = "--display-mode-guardian " + g_displayName + " ";
    while (dirent* entry = readdir(proc)) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
        std::string line = CommandLine(entry->d_name);
        if (line.size() >= tail.size() &&
            line.compare(line.size() - tail.size(), tail.size(), tail) == 0) {
            pids.push_back((pid_t)atoi(entry->d_name));
        }
    }
    closedir(proc);
    return pids;
}

int CountGuardians() { return (int)GuardianPids().size(); }

std::vector<std::pair<int, std::string>> OpenDescriptors(pid_t pid) {
    std::vector<std::pair<int, std::string>> open;
    std::string dir = "/proc/" + std::to_string(pid) + "/fd";
    DIR* fds = opendir(dir.c_str());
    if (!fds) return open;
    while (dirent* entry = readdir(fds)) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
        char target[PATH_MAX];
        // readlink adds no terminator, hence the byte kept free and the explicit 0. A descriptor
        // closed in the meantime gives -1 and is listed with an empty target.
        ssize_t length = readlink((dir + "/" + entry->d_name).c_str(), target, sizeof target - 1);
        target[length > 0 ? length : 0] = 0;
        open.push_back({atoi(entry->d_name), target});
    }
    closedir(fds);
    return open;
}
