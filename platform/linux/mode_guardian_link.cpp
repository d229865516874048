// The program's side of the display-mode guardian. The guardian is this
// same executable, started again with a marker: nothing to install beside
// the program, and never a guardian of another version. It is started with
// posix_spawn, which execs at once: the program has threads (the renderer's)
// and an X connection, and a forked copy could use neither safely. The
// program's descriptors are close-on-exec or closed; the guardian gets only
// its socket end and /dev/null, so it holds neither the X connection nor
// the terminal or the pipes that someone may be waiting on. It runs in its
// own session, out of reach of the terminal's hangup and Ctrl+C.
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "desktop_config_record.h"
#include "mode_guardian_link.h"
#include "mode_guardian_protocol.h"
#include "x11_window.h"

extern char** environ;

namespace {

bool g_guardianAllowed = false;
int g_guardianSocket = -1;  // the program's end; -1 while no guardian runs
pid_t g_guardianPid = -1;
// Large for the stack of an event handler.
GuardianMessage g_hold;      // the desktop's configuration, which the guardian holds
GuardianMessage g_restored;  // the word that it need not
bool g_holding = false;      // g_hold is the desktop's while a mode of the program's is in force

bool StartGuardian(Display* display) {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_adddup2(&actions, ends[1], kModeGuardianFd);
    // Whatever a library opened without close-on-exec stays behind too.
    posix_spawn_file_actions_addclosefrom_np(&actions, kModeGuardianFd + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    // Started through /proc/self/exe, the executable that runs, even if its
    // file has been replaced since; named by its path for the process list.
    char self[] = "/proc/self/exe";
    char path[PATH_MAX];
    ssize_t length = readlink(self, path, sizeof path - 1);
    path[length > 0 ? length : 0] = 0;
    char marker[sizeof kModeGuardianMarker];
    memcpy(marker, kModeGuardianMarker, sizeof marker);
    char* argv[] = {length > 0 ? path : self, marker, DisplayString(display), nullptr};
    pid_t pid = -1;
    int failed = posix_spawn(&pid, self, &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    if (failed) {
        close(ends[0]);
        return false;
    }
    g_guardianSocket = ends[0];
    g_guardianPid = pid;
    return true;
}

// A guardian that has ended (it could not reach the server) is reaped and
// forgotten; the next mode change starts another.
void ForgetGuardian() {
    close(g_guardianSocket);
    g_guardianSocket = -1;
    waitpid(g_guardianPid, nullptr, WNOHANG);
    g_guardianPid = -1;
}

bool Tell(const GuardianMessage& message) {
    if (g_guardianSocket < 0) return false;
    for (;;) {
        if (send(g_guardianSocket, &message, sizeof message, MSG_NOSIGNAL) == sizeof message) {
            return true;
        }
        if (errno != EINTR) break;
    }
    ForgetGuardian();
    return false;
}

}  // namespace

void LinuxAllowModeGuardian() { g_guardianAllowed = true; }

void LinuxGuardDisplayMode(SDL_Window* window) {
    Display* display = nullptr;
    if (!LinuxX11WindowOf(window, &display, nullptr)) return;
    g_hold.word = kGuardianHold;
    // Not simply the mode in force: another instance may have set that.
    g_holding = LinuxLearnDesktopConfig(display, &g_hold.config);
    if (!g_holding || !g_guardianAllowed) return;
    if (g_guardianSocket < 0 && !StartGuardian(display)) return;
    if (!Tell(g_hold) && StartGuardian(display)) Tell(g_hold);
}

void LinuxDisplayModeGivenBack(SDL_Window* window) {
    if (!g_holding) return;
    // SDL's restore returns all the same on a connection that is gone.
    Display* display = nullptr;
    if (!LinuxX11WindowOf(window, &display, nullptr)) return;
    // SDL gives back the mode that was in force when its video started,
    // which may have been another instance's: the desktop's own comes back
    // here, as on Windows the mode of the system's settings does.
    if (!LinuxRandrConfigIsCurrent(display, g_hold.config)) {
        LinuxRestoreRandrConfig(display, g_hold.config);
        if (!LinuxRandrConfigIsCurrent(display, g_hold.config)) return;
    }
    g_holding = false;
    LinuxDropDesktopConfig(display);
    if (g_guardianSocket < 0) return;
    g_restored.word = kGuardianRestored;
    Tell(g_restored);
}
