// The emptiest frame loop on the program's platform layer: the same class
// style, window, pixel format, rendering context and swap interval 0, and
// the same loop that never waits, but frames that only clear and swap. It
// counts its frames with the program's own frame-rate meter and sends each
// published rate to the bench driver, like quorlin_probe.
//
// To tell where a frame's time goes, QUORLIN_BARE_LOOP_DRAW adds one part of
// the program's frame with the program's own drawing code: "stimulus" the
// green square, "text" the four text lines as the hold shows them.
#include <stdlib.h>
#include <string.h>

#include "frame_cycle.h"
#include "overlay.h"
#include "probe_report.h"
#include "render_context.h"
#include "shared.h"
#include "stimulus.h"
#include "sys.h"

namespace {

const char kClassName[] = "BARE_LOOP_CLASS";
// The driver finds the window by this title.
const char kTitle[] = "Quorlin bare loop";

bool g_drawStimulus = false;
bool g_drawText = false;

void DrawPart() {
    if (g_drawStimulus) DrawStimulus(0.0f, 1.0f, 0.0f, 1.0f);
    if (g_drawText) {
        BeginOverlay(640, 480);
        glColor3f(1.0f, 1.0f, 1.0f);
        DrawString(10.0f, 20.0f, 4, "mode0");
        DrawString(10.0f, 40.0f, 4, "fps:1234.567");
        DrawString(220.0f, 120.0f, 4, "Response time = 0.250");
        DrawString(220.0f, 140.0f, 4, "Average time   = 0.312");
        EndOverlay();
    }
}

LRESULT CALLBACK BareWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SIZE:
            glViewport(0, 0, LOWORD(lParam), HIWORD(lParam));
            return 0;
        case WM_CLOSE:
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        case WM_KEYDOWN:
            if (wParam == VK_ESCAPE) PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    MSG msg;
    memset(&msg, 0, sizeof msg);
    WNDCLASSEXA wc;
    memset(&wc, 0, sizeof wc);
    wc.cbSize = sizeof wc;
    wc.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = BareWndProc;
    wc.hInstance = instance;
    wc.lpszClassName = kClassName;
    if (!RegisterClassExA(&wc)) return E_FAIL;
    HWND hwnd = CreateWindowExA(0, kClassName, kTitle, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640,
                                480, nullptr, nullptr, instance, nullptr);
    if (!hwnd) return E_FAIL;
    ShowWindow(hwnd, show);
    UpdateWindow(hwnd);

    // The program's own rendering context: pixel format, context, swap
    // interval 0, clear colour, texturing and projection.
    g_hWnd = hwnd;
    InitRenderContext();
    const char* part = getenv("QUORLIN_BARE_LOOP_DRAW");
    g_drawStimulus = part && strcmp(part, "stimulus") == 0;
    g_drawText = part && strcmp(part, "text") == 0;

    float lastRate = g_fps;
    while (msg.message != WM_QUIT) {
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        } else {
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            DrawPart();
            SwapBuffers(g_hDC);
            UpdateFrameRate();
            if (g_fps != lastRate) {
                lastRate = g_fps;
                SendProbeRecord(kProbeRate, ProbeNowNs(), (double)g_fps);
            }
        }
    }

    ReleaseRenderContext();
    UnregisterClassA(kClassName, instance);
    return (int)msg.wParam;
}
