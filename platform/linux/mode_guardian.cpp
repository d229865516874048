// The display-mode guardian process. It waits on its socket end: messages
// tell it which configuration to hold, and the end of the program closes
// the socket. Then it puts back the configuration it holds, over its own X
// connection, changing only what differs, and ends. It ends quietly as well
// when the X server goes away.
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "mode_guardian.h"
#include "mode_guardian_protocol.h"

namespace {

GuardianMessage g_received;
RandrConfig g_held;
bool g_holding = false;

// The server has gone: nothing is left to restore.
int EndQuietly(Display*) { _exit(0); }

bool IsSocket(int fd) {
    struct stat info;
    return fstat(fd, &info) == 0 && S_ISSOCK(info.st_mode);
}

// False once the program has ended.
bool Receive(int fd) {
    for (;;) {
        ssize_t got = recv(fd, &g_received, sizeof g_received, 0);
        if (got == (ssize_t)sizeof g_received) break;
        if (got < 0 && errno == EINTR) continue;
        return false;
    }
    if (g_received.word == kGuardianHold) {
        g_held = g_received.config;
        g_holding = true;
    } else if (g_received.word == kGuardianRestored) {
        g_holding = false;
    }
    return true;
}

// Events are none of its business; reading them notices a lost server.
void DrainEvents(Display* display) {
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
    }
}

}  // namespace

bool LinuxIsModeGuardian(int argc, char** argv) {
    return argc == 3 && strcmp(argv[1], kModeGuardianMarker) == 0 && IsSocket(kModeGuardianFd);
}

int LinuxRunModeGuardian(int, char** argv) {
    prctl(PR_SET_NAME, "mode-guardian", 0, 0, 0);
    // A plain kill of the program's name, or its process group, must not
    // take the guardian first: the program ending the orderly way tells it.
    signal(SIGHUP, SIG_IGN);
    signal(SIGINT, SIG_IGN);
    signal(SIGQUIT, SIG_IGN);
    signal(SIGTERM, SIG_IGN);
    XSetIOErrorHandler(EndQuietly);
    Display* display = XOpenDisplay(argv[2]);
    if (!display) return 0;
    for (;;) {
        pollfd watched[2] = {{kModeGuardianFd, POLLIN, 0}, {ConnectionNumber(display), POLLIN, 0}};
        if (poll(watched, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (watched[1].revents) DrainEvents(display);
        if (watched[0].revents && !Receive(kModeGuardianFd)) break;
    }
    if (g_holding) RestoreRandrConfig(display, g_held);
    XCloseDisplay(display);
    return 0;
}
