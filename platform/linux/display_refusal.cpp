#include "display_refusal.h"

#include <X11/Xlib.h>
#include <errno.h>  // program_invocation_short_name
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int g_savedStderr = -1;
int g_caught = -1;  // an anonymous file that stands in for stderr meanwhile
char g_caughtText[512];

// How a Wayland desktop gives the program its X display, around its name.
const char kWayland[] = "; on a Wayland desktop ";
const char kWaylandEnd[] = " runs through XWayland, and DISPLAY names XWayland's display";

// Puts stderr back; true when it had been caught.
bool RestoreStderr() {
    if (g_savedStderr < 0) return false;
    fflush(stderr);
    dup2(g_savedStderr, STDERR_FILENO);
    close(g_savedStderr);
    g_savedStderr = -1;
    return true;
}

void CloseCaught() {
    if (g_caught >= 0) close(g_caught);
    g_caught = -1;
}

// The first line of what was caught, or empty.
const char* CaughtFirstLine() {
    g_caughtText[0] = '\0';
    ssize_t n = g_caught >= 0 ? pread(g_caught, g_caughtText, sizeof g_caughtText - 1, 0) : 0;
    g_caughtText[n > 0 ? n : 0] = '\0';
    g_caughtText[strcspn(g_caughtText, "\r\n")] = '\0';
    return g_caughtText;
}

// What SDL's X11 video takes to start beside the standard three: its two
// connections to the server, and this file's catch of stderr with the
// saved copy.
const int kVideoDescriptors = 4;

// How many descriptors can still be opened, counted up to `upTo`.
int FreeDescriptors(int upTo) {
    int opened[16];
    int count = 0;
    while (count < upTo && count < 16 &&
           (opened[count] = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0) {
        ++count;
    }
    for (int i = 0; i < count; ++i) close(opened[i]);
    return count;
}

// Xlib reads the whole authority file before it connects: a file that does
// not end (a FIFO without a writer blocks its very opening, /dev/zero never
// ends, a terminal waits for input) would make it wait for ever. Missing or
// a regular file, it ends; a device that ends at once (/dev/null) holds no
// cookies and is read as such.
bool AuthorityEnds(const char* path, const char** why) {
    struct stat info;
    if (stat(path, &info) != 0 || S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)) return true;
    if (S_ISCHR(info.st_mode)) {
        int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        char byte;
        bool ends = fd >= 0 && read(fd, &byte, 1) == 0;
        if (fd >= 0) close(fd);
        if (ends) return true;
        *why = "a device that does not end";
        return false;
    }
    *why = S_ISFIFO(info.st_mode) ? "a FIFO" : "neither a file nor a device that ends";
    return false;
}

}  // namespace

void LinuxCatchStderr() {
    if (g_savedStderr >= 0) return;
    LinuxReleaseStderr();  // what was set aside comes first
    fflush(stderr);
    g_caught = memfd_create("stderr", MFD_CLOEXEC);
    if (g_caught < 0) return;
    g_savedStderr = dup(STDERR_FILENO);
    if (g_savedStderr < 0 || dup2(g_caught, STDERR_FILENO) < 0) {
        if (g_savedStderr >= 0) close(g_savedStderr);
        g_savedStderr = -1;
        CloseCaught();
    }
}

void LinuxSetStderrAside() { RestoreStderr(); }

void LinuxReleaseStderr() {
    RestoreStderr();
    if (g_caught < 0) return;
    // Whatever was said meanwhile is passed on whole.
    char buffer[4096];
    off_t at = 0;
    ssize_t n;
    while ((n = pread(g_caught, buffer, sizeof buffer, at)) > 0 &&
           write(STDERR_FILENO, buffer, (size_t)n) == n) {
        at += n;
    }
    CloseCaught();
}

void LinuxReportNoDisplay(const char* sdlError) {
    const char* name = getenv("DISPLAY");
    bool named = name && name[0];
    // The catch's own two count as free: they are closed below.
    int free = FreeDescriptors(kVideoDescriptors) + (g_caught >= 0) + (g_savedStderr >= 0);
    if (free < kVideoDescriptors) {
        RestoreStderr();
        CloseCaught();
        struct rlimit limit = {};
        getrlimit(RLIMIT_NOFILE, &limit);
        fprintf(stderr,
                "%s: cannot open the X display \"%s\": too few free file descriptors (%d free of a "
                "limit of %llu, %d needed)\n",
                program_invocation_short_name, named ? name : "", free,
                (unsigned long long)limit.rlim_cur, kVideoDescriptors);
        fflush(stderr);
        return;
    }
    // The display opens for this process after all: SDL's video failed for
    // another reason. Whatever the server said of it is Xlib's own text.
    bool opens = false;
    if (named) {
        Display* display = XOpenDisplay(nullptr);
        opens = display != nullptr;
        if (display) XCloseDisplay(display);
    }
    RestoreStderr();
    const char* said = CaughtFirstLine();
    CloseCaught();
    const char* program = program_invocation_short_name;
    if (!named) {
        fprintf(stderr, "%s: cannot open an X display: DISPLAY is not set%s%s%s\n", program,
                kWayland, program, kWaylandEnd);
    } else if (opens) {
        fprintf(stderr, "%s: cannot start SDL's X11 video on the X display \"%s\": %s\n", program,
                name, sdlError && sdlError[0] ? sdlError : "no reason given");
    } else if (said[0]) {
        fprintf(stderr,
                "%s: cannot open the X display \"%s\": the X server refused it (%s)%s%s%s\n",
                program, name, said, kWayland, program, kWaylandEnd);
    } else {
        fprintf(stderr, "%s: cannot open the X display \"%s\": no X server answers there%s%s%s\n",
                program, name, kWayland, program, kWaylandEnd);
    }
    fflush(stderr);
}

void LinuxReportNoContext(const char* why, const char* detail) {
    RestoreStderr();
    const char* said = CaughtFirstLine();
    CloseCaught();
    const char* name = getenv("DISPLAY");
    const char* more = said[0] ? said : detail;
    fprintf(stderr, "%s: cannot create an OpenGL context on the X display \"%s\": %s%s%s%s\n",
            program_invocation_short_name, name ? name : "", why, more && more[0] ? " (" : "",
            more ? more : "", more && more[0] ? ")" : "");
    fflush(stderr);
}

bool LinuxRefuseEndlessDisplayOpen() {
    // The file that Xlib reads, as libXau names it: XAUTHORITY when set,
    // even empty.
    const char* path = getenv("XAUTHORITY");
    char inHome[4096];
    if (!path) {
        const char* home = getenv("HOME");
        if (!home || !home[0]) return false;
        snprintf(inHome, sizeof inHome, "%s/.Xauthority", home);
        path = inHome;
    }
    const char* why = "";
    if (AuthorityEnds(path, &why)) return false;
    const char* name = getenv("DISPLAY");
    fprintf(stderr,
            "%s: cannot open the X display \"%s\": its authority file \"%s\" is %s, which Xlib "
            "would read for ever\n",
            program_invocation_short_name, name ? name : "", path, why);
    fflush(stderr);
    return true;
}
