// The process entry on Linux: the program starts in WinMain, as on Windows,
// with no command line and the default show command.
#include "instance.h"
#include "sys.h"

int main() { return WinMain(LinuxInstance(), nullptr, (LPSTR) "", SW_SHOWDEFAULT); }
