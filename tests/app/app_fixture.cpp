#include "app_fixture.h"

#include "render_context.h"
#include "shared.h"
#include "test_state.h"
#include "window_events.h"

BOOL WINAPI RecordingSwapInterval(int interval) {
    // Logged like the platform's calls, so the order can be checked.
    extern int g_win32CallCount;
    if (g_win32CallCount < kMaxWin32Calls) {
        Win32Call* call = &g_win32Calls[g_win32CallCount++];
        snprintf(call->name, sizeof call->name, "wglSwapIntervalEXT");
        call->a[0] = interval;
    }
    return TRUE;
}

void AppTest::SetUp() {
    ResetWin32();
    ResetFakePlatform();
    g_win32.swapIntervalProc = (PROC)RecordingSwapInterval;
    g_state = 0;
    g_keyLatch = 0;
    g_mouseDown = 0;
    g_width = 640;
    g_height = 480;
    g_fullscreen = 0;
    g_hWnd = nullptr;
    g_hDC = nullptr;
    g_hRC = nullptr;
    g_pfnSwapInterval = nullptr;
}
