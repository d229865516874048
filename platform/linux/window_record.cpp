#include "window_record.h"

SDL_Window* g_sdlWindow = nullptr;
bool g_sdlWindowHasGl = false;
WNDPROC g_windowProc = nullptr;
LONG g_windowStyle = 0;
bool g_windowMinimized = false;
bool g_windowGone = false;
bool g_windowManaged = false;
bool g_windowUnframedForFullscreen = false;

namespace {

char g_windowToken;  // the window's handle points here

bool g_sizeReported = false;
int g_reportedWidth = 0;
int g_reportedHeight = 0;

}  // namespace

HWND LinuxWindowHandle() { return g_sdlWindow ? (HWND)&g_windowToken : nullptr; }

bool LinuxIsWindow(HWND hwnd) { return hwnd && hwnd == LinuxWindowHandle(); }

LRESULT LinuxSendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!LinuxIsWindow(hwnd) || !g_windowProc) return 0;
    return g_windowProc(hwnd, message, wParam, lParam);
}

bool LinuxIsBordered(LONG style) { return (style & (WS_CAPTION | WS_THICKFRAME)) != 0; }
bool LinuxIsResizable(LONG style) { return (style & WS_THICKFRAME) != 0; }

void LinuxReportClientSize(int width, int height, WPARAM kind) {
    if (g_sizeReported && width == g_reportedWidth && height == g_reportedHeight) return;
    g_sizeReported = true;
    g_reportedWidth = width;
    g_reportedHeight = height;
    LinuxSendMessage(LinuxWindowHandle(), WM_SIZE, kind, MAKELPARAM(width, height));
}

void LinuxReportCurrentSize() {
    if (!g_sdlWindow) return;
    if (g_windowMinimized) {
        LinuxReportClientSize(0, 0, kSizeMinimized);
        return;
    }
    int width = 0, height = 0;
    SDL_GetWindowSize(g_sdlWindow, &width, &height);
    bool maximized = (SDL_GetWindowFlags(g_sdlWindow) & SDL_WINDOW_MAXIMIZED) != 0;
    LinuxReportClientSize(width, height, maximized ? kSizeMaximized : kSizeRestored);
}

void LinuxForgetWindow() {
    g_sdlWindow = nullptr;
    g_sdlWindowHasGl = false;
    g_windowProc = nullptr;
    g_windowStyle = 0;
    g_windowMinimized = false;
    g_windowGone = false;
    g_windowManaged = false;
    g_windowUnframedForFullscreen = false;
    g_sizeReported = false;
}
