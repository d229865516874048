#include "probe_report.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

namespace {

const int kDriverFd = 3;
int g_driverOpen = -1;  // unknown until the first record

}  // namespace

int64_t ProbeNowNs() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (int64_t)now.tv_sec * 1000000000 + now.tv_nsec;
}

void SendProbeRecord(ProbeKind kind, int64_t ns, double value) {
    if (g_driverOpen < 0) g_driverOpen = fcntl(kDriverFd, F_GETFD) != -1 ? 1 : 0;
    if (!g_driverOpen) return;
    ProbeRecord record = {kind, 0, ns, value};
    // A pipe takes a record this small whole; a gone driver is no error here.
    if (write(kDriverFd, &record, sizeof record) != (ssize_t)sizeof record) g_driverOpen = 0;
}
