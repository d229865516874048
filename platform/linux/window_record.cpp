/*
 * Holds the one window's record and carries messages to its procedure. Sizes are checked against
 * the record first, so a repeated one goes no further.
 */
#include "window_record.h"

LinuxWindow g_window = {};

namespace {

// Only the address matters: a handle kept from a destroyed window matches again once another
// window exists.
char g_windowToken;  // the window's handle points here

}  // namespace

HWND LinuxWindowHandle() { return g_window.sdl ? (HWND)&g_windowToken : nullptr; }

bool LinuxIsWindow(HWND hwnd) { return hwnd && hwnd == LinuxWindowHandle(); }

LRESULT LinuxSendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!LinuxIsWindow(hwnd) || !g_window.proc) return 0;
    return g_window.proc(hwnd, message, wParam, lParam);
}

bool LinuxIsBordered(LONG style) { return (style & (WS_CAPTION | WS_THICKFRAME)) != 0; }
bool LinuxIsResizable(LONG style) { return (style & WS_THICKFRAME) != 0; }

void LinuxReportClientSize(int width, int height, WPARAM kind) {
    if (g_window.sizeReported && width == g_window.reportedWidth &&
        height == g_window.reportedHeight)
        return;
    // Recorded before the call, so a procedure that causes the same size to be reported again from
    // inside WM_SIZE meets the early return instead of recursing.
    g_window.sizeReported = true;
    g_window.reportedWidth = width;
    g_window.reportedHeight = height;
    LinuxSendMessage(LinuxWindowHandle(), WM_SIZE, kind, MAKELPARAM(width, height));
}

void LinuxReportCurrentSize() {
    if (!g_window.sdl) return;
    if (g_window.minimized) {
        LinuxReportClientSize(0, 0, kSizeMinimized);
        return;
    }
    int width = 0, height = 0;
    SDL_GetWindowSize(g_window.sdl, &width, &height);
    bool maximized = (SDL_GetWindowFlags(g_window.sdl) & SDL_WINDOW_MAXIMIZED) != 0;
    LinuxReportClientSize(width, height, maximized ? kSizeMaximized : kSizeRestored);
}

void LinuxForgetWindow() { g_window = LinuxWindow{}; }
