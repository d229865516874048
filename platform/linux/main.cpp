// The process entry on Linux: the program starts in WinMain, as on Windows,
// with no command line and the default show command. The same executable,
// started again by the program with a marker, is its display-mode guardian.
#include "end_signals.h"
#include "instance.h"
#include "mode_guardian.h"
#include "mode_guardian_link.h"
#include "sys.h"

int main(int argc, char** argv) {
    if (LinuxIsModeGuardian(argc, argv)) return LinuxRunModeGuardian(argc, argv);
    LinuxHandleEndSignals();
    LinuxAllowModeGuardian();
    return WinMain(LinuxInstance(), nullptr, (LPSTR) "", SW_SHOWDEFAULT);
}
