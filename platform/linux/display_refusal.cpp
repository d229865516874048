#include "display_refusal.h"

#include <X11/Xlib.h>
#include <errno.h>  // program_invocation_short_name
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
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

}  // namespace

void LinuxCatchStderr() {
    if (g_savedStderr >= 0) return;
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

void LinuxReleaseStderr() {
    if (!RestoreStderr()) return;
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
