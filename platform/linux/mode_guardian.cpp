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

#include "desktop_config_record.h"
#include "mode_guardian.h"
#include "mode_guardian_protocol.h"

namespace {

GuardianMessage g_received;
LinuxRandrConfig g_held;
bool g_holding = false;

// The server has gone: nothing is left to restore.
int EndQuietly(Display*) { _exit(0); }

bool IsSocket(int fd) {
    struct stat info;
    return fstat(fd, &info) == 0 && S_ISSOCK(info.st_mode);
}

// A message that is not one the program sends (the wrong length, an
// unknown word, a configuration that LinuxTakeRandrConfig could not have given)
// is dropped whole: the guardian goes on holding what it held.
bool IsSound(ssize_t length) {
    if (length != (ssize_t)sizeof g_received) return false;
    if (g_received.word == kGuardianRestored) return true;
    return g_received.word == kGuardianHold && LinuxRandrConfigIsSound(g_received.config);
}

bool HungUp(int fd) {
    pollfd watched = {fd, POLLRDHUP, 0};
    return poll(&watched, 1, 0) != 0 && (watched.revents & (POLLHUP | POLLRDHUP | POLLERR));
}

// False once the program has ended.
bool Receive(int fd, Display* display) {
    ssize_t got;
    // MSG_TRUNC: the length of the whole record, however long it was.
    while ((got = recv(fd, &g_received, sizeof g_received, MSG_TRUNC)) < 0 && errno == EINTR) {
    }
    if (got < 0) return false;
    // An empty record reads like the end: it was one if another record, or
    // nothing yet, follows it, or the socket is not hung up.
    if (got == 0) {
        char next;
        if (recv(fd, &next, 1, MSG_PEEK | MSG_DONTWAIT) != 0) return true;
        return !HungUp(fd);
    }
    if (!IsSound(got)) return true;
    if (g_received.word == kGuardianHold) {
        g_held = g_received.config;
        g_holding = true;
        // Another instance learns the desktop's mode from here too, should
        // the program be gone.
        LinuxRecordDesktopConfig(display, g_held);
    } else {
        g_holding = false;
        LinuxDropDesktopConfig(display);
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
        if (watched[0].revents && !Receive(kModeGuardianFd, display)) break;
    }
    if (g_holding) LinuxRestoreRandrConfig(display, g_held);
    LinuxDropDesktopConfig(display);
    XCloseDisplay(display);
    return 0;
}
