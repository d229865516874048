#include "app_fixture.h"

#include <stdio.h>

#include "app_state.h"

BOOL WINAPI RecordingSwapInterval(int interval) {
    // Logged like the platform's calls, so the order can be checked.
    if (g_win32CallCount < kMaxWin32Calls) {
        Win32Call* call = &g_win32Calls[g_win32CallCount++];
        snprintf(call->name, sizeof call->name, "wglSwapIntervalEXT");
        call->a[0] = interval;
    }
    return TRUE;
}

void AppTest::SetUp() {
    ResetProgramState();
    g_win32.swapIntervalProc = (PROC)RecordingSwapInterval;
}
