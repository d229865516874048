#include "end_signals.h"

#include <signal.h>
#include <unistd.h>

namespace {

const int kEndSignals[] = {SIGHUP, SIGQUIT};

bool IsHandled(const struct sigaction& action) {
    return (action.sa_flags & SA_SIGINFO) ||
           (action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN);
}

// SDL turns SIGTERM into its quit event once its events run; this one is
// passed on as SIGTERM then. Before that there is no window and no mode to
// give back, and the signal ends the process as it always does.
void OnEndSignal(int sig) {
    struct sigaction term;
    if (sigaction(SIGTERM, nullptr, &term) == 0 && IsHandled(term)) {
        kill(getpid(), SIGTERM);
        return;
    }
    signal(sig, SIG_DFL);
    raise(sig);
}

}  // namespace

void LinuxHandleEndSignals() {
    for (int sig : kEndSignals) {
        struct sigaction action;
        if (sigaction(sig, nullptr, &action) != 0 || action.sa_handler == SIG_IGN) continue;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        action.sa_handler = OnEndSignal;
        sigaction(sig, &action, nullptr);
    }
}
