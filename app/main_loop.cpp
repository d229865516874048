// Entry point and the one loop: each pass handles one message or, when the
// queue is empty, renders one frame. It never waits.
#include <string.h>

#include "frame_cycle.h"
#include "render_context.h"
#include "resource.h"
#include "shared.h"
#include "window_events.h"
#include "window_style.h"

namespace {

const char kClassName[] = "MY_WINDOWS_CLASS";
const char kTitle[] = "OpenGL - Quorlin 1.0    Velmardi";
// A reaction time reported in milliseconds needs a clock of 1 ms.
const UINT kClockPeriodMs = 1;

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    MSG msg;
    memset(&msg, 0, sizeof msg);

    WNDCLASSEXA wc;
    wc.cbSize = sizeof wc;
    wc.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = WndProc;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = instance;
    wc.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(IDI_QUORLIN));
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
    wc.lpszMenuName = nullptr;
    wc.lpszClassName = kClassName;
    wc.hIconSm = LoadIconA(instance, MAKEINTRESOURCEA(IDI_QUORLIN));
    if (!RegisterClassExA(&wc)) return E_FAIL;

    g_hWnd = CreateWindowExA(0, kClassName, kTitle, kWindowedStyle, 0, 0, kWindowWidth,
                             kWindowHeight, nullptr, nullptr, instance, nullptr);
    if (!g_hWnd) return E_FAIL;

    ShowWindow(g_hWnd, show);
    UpdateWindow(g_hWnd);
    timeBeginPeriod(kClockPeriodMs);
    InitRenderContext();

    while (msg.message != WM_QUIT) {
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        } else {
            RenderFrame();
        }
    }

    ReleaseRenderContext();
    timeEndPeriod(kClockPeriodMs);
    UnregisterClassA(kClassName, wc.hInstance);
    return (int)msg.wParam;
}
