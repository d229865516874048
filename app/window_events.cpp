#include "window_events.h"

#include <string.h>

#include "measuring_modes.h"
#include "render_context.h"
#include "shared.h"
#include "stimulus.h"
#include "window_style.h"

int g_fullscreen = 0;

namespace {

const LONG kFullscreenStyle = WS_POPUP | WS_VISIBLE;
// The display-mode record without the two trailing panning fields.
const WORD kDevModeSize = 148;
// A new style takes effect only once the frame is recomputed; without this a
// window whose rectangle does not change would keep its old frame.
const UINT kRestyleFlags = SWP_FRAMECHANGED;

void OnSize(LPARAM lParam) {
    int width = LOWORD(lParam);
    int height = HIWORD(lParam);
    g_width = width;
    g_height = height;
    glViewport(0, 0, width, height);
    SetProjection(width, height);
}

void OnKeyDown(WPARAM key) {
    g_keyLatch = 1;
    if (key == VK_TAB) {
        SetSwapInterval(ToggleTestMode());
    } else if (key == VK_ESCAPE) {
        PostQuitMessage(0);
    }
}

void OnSysKeyDown(HWND hwnd, WPARAM key) {
    if (key == VK_RETURN) {
        ToggleFullscreen(hwnd, kWindowWidth, kWindowHeight);
    } else if (key == VK_F4) {
        PostQuitMessage(0);
    }
}

}  // namespace

LRESULT CALLBACK WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SIZE:
            OnSize(lParam);
            return 0;
        case WM_CLOSE:  // the window is not destroyed: it ends with the process
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        case WM_KEYDOWN:
            OnKeyDown(wParam);
            return 0;
        case WM_SYSKEYDOWN:  // every system key is consumed, none is a response
            OnSysKeyDown(hwnd, wParam);
            return 0;
        case WM_LBUTTONDOWN:
            g_mouseDown = 1;
            return 0;
        case WM_LBUTTONUP:  // leaves the flag: a click that ends before the next frame counts
            return 0;
        default:
            return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

void ToggleFullscreen(HWND hwnd, int width, int height) {
    g_fullscreen = g_fullscreen ? 0 : 1;
    // Display mode, then style, then position; the size events that follow
    // update the stored size, the viewport and the projection.
    if (g_fullscreen) {
        DEVMODEA mode;
        memset(&mode, 0, sizeof mode);
        mode.dmSize = kDevModeSize;
        mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
        mode.dmBitsPerPel = 32;
        mode.dmPelsWidth = (DWORD)width;
        mode.dmPelsHeight = (DWORD)height;
        ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN);
        SetWindowLongA(hwnd, GWL_STYLE, kFullscreenStyle);
        SetWindowPos(hwnd, HWND_TOP, 0, 0, width, height, kRestyleFlags);
    } else {
        ChangeDisplaySettingsA(nullptr, 0);
        SetWindowLongA(hwnd, GWL_STYLE, (LONG)kWindowedStyle);
        SetWindowPos(hwnd, HWND_TOP, 0, 0, kWindowWidth, kWindowHeight, kRestyleFlags);
    }
}
