// Window classes and the one window on SDL: creation, showing, style and
// position, and the size events that reach the window's procedure from them.
//
// Sizes and positions are the outer rectangle, frame included, as the program
// gives them; SDL's are the client area's. The frame is what the window
// manager reports (SDL_GetWindowBordersSize); without a window manager there
// is none and the two rectangles are the same.
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "layer.h"

SDL_Window* g_sdlWindow = nullptr;
bool g_sdlWindowHasGl = false;

namespace {

const int kMaxClasses = 8;
const size_t kClassNameSize = 256;
const ATOM kFirstAtom = 0xC000;  // class atoms start here, below them are integer names

// WM_SIZE's kinds of change.
const WPARAM kSizeRestored = 0;
const WPARAM kSizeMinimized = 1;
const WPARAM kSizeMaximized = 2;

// ShowWindow commands besides SW_SHOWDEFAULT.
const int kSwHide = 0;
const int kSwShowMinimized = 2;
const int kSwShowMaximized = 3;
const int kSwMinimize = 6;
const int kSwShowMinNoActive = 7;
const int kSwRestore = 9;

// SetWindowPos flags.
const UINT kSwpNoSize = 0x0001;
const UINT kSwpNoMove = 0x0002;
const UINT kSwpNoZOrder = 0x0004;

// How long the window manager may take to put a frame on (or off) a window.
const Uint32 kFrameWaitMs = 100;

struct WindowClass {
    bool used;
    char name[kClassNameSize];
    WNDPROC proc;
    HINSTANCE instance;
    HICON icon;
    HICON smallIcon;
};

WindowClass g_classes[kMaxClasses];

char g_windowToken;  // the window's handle points here
WNDPROC g_windowProc = nullptr;
LONG g_windowStyle = 0;  // GWL_STYLE without WS_VISIBLE
bool g_windowShown = false;
bool g_windowMinimized = false;
bool g_stylePending = false;  // a frame change waits for the window to be shown
int g_createX = 0, g_createY = 0, g_createWidth = 0, g_createHeight = 0;

// The client size that the procedure was told last.
bool g_sizeReported = false;
int g_reportedWidth = 0;
int g_reportedHeight = 0;

// Whether the window manager frames bordered windows: learnt when the first
// bordered window is shown, since nothing tells beforehand.
enum WmFrame { kWmFrameUnknown, kWmFrameNone, kWmFrameDrawn };
WmFrame g_wmFrame = kWmFrameUnknown;

bool g_videoReady = false;

struct Frame {
    int top, left, bottom, right;
};

bool IsBordered(LONG style) { return (style & (WS_CAPTION | WS_THICKFRAME)) != 0; }
bool IsResizable(LONG style) { return (style & WS_THICKFRAME) != 0; }

int FindClass(LPCSTR name) {
    if (!name) return -1;
    if ((uintptr_t)name < 0x10000) {  // an atom
        int index = (int)(uintptr_t)name - kFirstAtom;
        return index >= 0 && index < kMaxClasses && g_classes[index].used ? index : -1;
    }
    for (int i = 0; i < kMaxClasses; ++i) {
        if (g_classes[i].used && strcasecmp(g_classes[i].name, name) == 0) return i;
    }
    return -1;
}

Frame SdlFrame() {
    Frame frame = {0, 0, 0, 0};
    SDL_GetWindowBordersSize(g_sdlWindow, &frame.top, &frame.left, &frame.bottom, &frame.right);
    return frame;
}

bool HasFrame() {
    Frame f = SdlFrame();
    return f.top || f.left || f.bottom || f.right;
}

// The frame around the client area in the current style.
Frame CurrentFrame() {
    Frame none = {0, 0, 0, 0};
    return IsBordered(g_windowStyle) ? SdlFrame() : none;
}

bool IsFullscreen() { return (SDL_GetWindowFlags(g_sdlWindow) & SDL_WINDOW_FULLSCREEN) != 0; }

void ReportClientSize(int width, int height, WPARAM kind) {
    if (g_sizeReported && width == g_reportedWidth && height == g_reportedHeight) return;
    g_sizeReported = true;
    g_reportedWidth = width;
    g_reportedHeight = height;
    LinuxSendMessage(LinuxWindowHandle(), WM_SIZE, kind, MAKELPARAM(width, height));
}

void ReportCurrentSize() {
    if (!g_sdlWindow) return;
    if (g_windowMinimized) {
        ReportClientSize(0, 0, kSizeMinimized);
        return;
    }
    int width = 0, height = 0;
    SDL_GetWindowSize(g_sdlWindow, &width, &height);
    bool maximized = (SDL_GetWindowFlags(g_sdlWindow) & SDL_WINDOW_MAXIMIZED) != 0;
    ReportClientSize(width, height, maximized ? kSizeMaximized : kSizeRestored);
}

// Window events only; input stays queued in SDL, in its order, for
// PeekMessageA.
void TakeWindowEvents() {
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT) == 1) {
        LinuxHandleWindowEvent(event.window);
    }
}

// Takes window events until done() holds or timeoutMs have passed.
void SettleUntil(bool (*done)(), Uint32 timeoutMs) {
    Uint32 start = SDL_GetTicks();
    for (;;) {
        TakeWindowEvents();
        if (!g_sdlWindow || done() || SDL_GetTicks() - start >= timeoutMs) return;
        SDL_Delay(1);
    }
}

bool FrameMatchesStyle() { return HasFrame() == IsBordered(g_windowStyle); }
bool IsNotMaximized() { return (SDL_GetWindowFlags(g_sdlWindow) & SDL_WINDOW_MAXIMIZED) == 0; }

int g_settleWidth = 0;
int g_settleHeight = 0;
bool HasSettleSize() {
    int width = 0, height = 0;
    SDL_GetWindowSize(g_sdlWindow, &width, &height);
    return width == g_settleWidth && height == g_settleHeight;
}

// Lets the window manager put its frame on or take it off after a show or a
// style change, so that the frame that SDL reports is the one in force. A
// hidden, minimised or full-screen window keeps whatever it has.
void SettleFrame() {
    Uint32 flags = SDL_GetWindowFlags(g_sdlWindow);
    if (flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED | SDL_WINDOW_FULLSCREEN)) return;
    bool bordered = IsBordered(g_windowStyle);
    if (bordered && g_wmFrame == kWmFrameNone) return;
    SettleUntil(FrameMatchesStyle, kFrameWaitMs);
    if (bordered && g_wmFrame == kWmFrameUnknown) {
        g_wmFrame = HasFrame() ? kWmFrameDrawn : kWmFrameNone;
    }
}

// The outer rectangle x, y, width x height for the window in its style. A
// full-screen window stays as the display mode has it.
void PlaceWindow(int x, int y, int width, int height, UINT flags) {
    if (IsFullscreen()) return;
    Frame frame = CurrentFrame();
    if (!(flags & kSwpNoSize)) {
        int clientWidth = width - frame.left - frame.right;
        int clientHeight = height - frame.top - frame.bottom;
        SDL_SetWindowSize(g_sdlWindow, clientWidth > 0 ? clientWidth : 1,
                          clientHeight > 0 ? clientHeight : 1);
    }
    // SDL places the client area and moves the frame with it.
    if (!(flags & kSwpNoMove)) SDL_SetWindowPosition(g_sdlWindow, x + frame.left, y + frame.top);
}

void ShowForTheFirstTime() {
    SDL_ShowWindow(g_sdlWindow);
    g_windowShown = true;
    // Only now does the window manager tell its frame: fit the outer
    // rectangle asked for at creation around the client area.
    SettleFrame();
    PlaceWindow(g_createX, g_createY, g_createWidth, g_createHeight, 0);
    TakeWindowEvents();
}

void Show() {
    if (!g_windowShown) {
        ShowForTheFirstTime();
    } else {
        SDL_ShowWindow(g_sdlWindow);
    }
}

LONG StyleWithVisibility() {
    bool visible = (SDL_GetWindowFlags(g_sdlWindow) & SDL_WINDOW_HIDDEN) == 0;
    return g_windowStyle | (visible ? WS_VISIBLE : 0);
}

void ForgetWindow() {
    g_sdlWindow = nullptr;
    g_sdlWindowHasGl = false;
    g_windowProc = nullptr;
    g_windowStyle = 0;
    g_windowShown = false;
    g_windowMinimized = false;
    g_stylePending = false;
    g_sizeReported = false;
}

}  // namespace

// ---- The layer's own -------------------------------------------------------------

bool LinuxEnsureVideo() {
    if (g_videoReady) return true;
    // One close request is one WM_CLOSE, not a second one as SDL_QUIT.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // The full-screen mode stays when the focus goes elsewhere.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // A window on a desktop or none: without a display SDL would go on to
    // drivers that draw nowhere to be seen (offscreen) or take over the
    // console. A driver named in SDL_VIDEODRIVER is still used as asked.
    const char* driver = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (!driver || !driver[0]) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, getenv("WAYLAND_DISPLAY") ? "x11,wayland" : "x11");
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    LinuxGuardX11Errors();
    SDL_StopTextInput();  // no character messages are made
    g_videoReady = true;
    return true;
}

HWND LinuxWindowHandle() { return g_sdlWindow ? (HWND)&g_windowToken : nullptr; }

bool LinuxIsWindow(HWND hwnd) { return hwnd && hwnd == LinuxWindowHandle(); }

LRESULT LinuxSendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!LinuxIsWindow(hwnd) || !g_windowProc) return 0;
    return g_windowProc(hwnd, message, wParam, lParam);
}

void LinuxHandleWindowEvent(const SDL_WindowEvent& event) {
    if (!g_sdlWindow || event.windowID != SDL_GetWindowID(g_sdlWindow)) return;
    switch (event.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (!g_windowMinimized) {
                bool maximized = (SDL_GetWindowFlags(g_sdlWindow) & SDL_WINDOW_MAXIMIZED) != 0;
                ReportClientSize(event.data1, event.data2,
                                 maximized ? kSizeMaximized : kSizeRestored);
            }
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            g_windowMinimized = true;
            ReportClientSize(0, 0, kSizeMinimized);
            break;
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
            g_windowMinimized = false;
            ReportCurrentSize();
            break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
            // Mapped again without a word of restoring it: SDL's state tells.
            if (g_windowMinimized && !(SDL_GetWindowFlags(g_sdlWindow) & SDL_WINDOW_MINIMIZED)) {
                g_windowMinimized = false;
                ReportCurrentSize();
            }
            break;
        case SDL_WINDOWEVENT_CLOSE:
            LinuxPostMessage(LinuxWindowHandle(), WM_CLOSE, 0, 0);
            break;
        default:
            break;
    }
}

void LinuxSettleSize(int width, int height, Uint32 timeoutMs) {
    if (!g_sdlWindow) return;
    g_settleWidth = width;
    g_settleHeight = height;
    SettleUntil(HasSettleSize, timeoutMs);
    ReportCurrentSize();
}

void LinuxApplyWindowStyle() {
    if (!g_sdlWindow) return;
    // Sizing first: a window manager that frames a resizable window
    // differently then puts on the final frame at once.
    SDL_SetWindowResizable(g_sdlWindow, IsResizable(g_windowStyle) ? SDL_TRUE : SDL_FALSE);
    bool bordered = IsBordered(g_windowStyle);
    bool change = ((SDL_GetWindowFlags(g_sdlWindow) & SDL_WINDOW_BORDERLESS) == 0) != bordered;
    // SDL waits for a window it takes as shown to be on the screen again
    // before it changes the frame; minimised, that would be until restored.
    if (change && !LinuxWindowViewable(g_sdlWindow)) {
        g_stylePending = true;
        return;
    }
    g_stylePending = false;
    SDL_SetWindowBordered(g_sdlWindow, bordered ? SDL_TRUE : SDL_FALSE);
    SettleFrame();
}

void LinuxApplyPendingStyle() {
    if (g_stylePending && !g_windowMinimized) LinuxApplyWindowStyle();
}

void LinuxDestroyWindow(HWND hwnd) {
    if (!LinuxIsWindow(hwnd)) return;
    LinuxDeleteContexts();
    LinuxRestoreDisplayMode();
    LinuxDropMessages(hwnd);
    SDL_DestroyWindow(g_sdlWindow);
    ForgetWindow();
}

void LinuxShutdownVideo() {
    LinuxDestroyWindow(LinuxWindowHandle());
    LinuxResetMessages();
    if (g_videoReady) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    g_videoReady = false;
    g_wmFrame = kWmFrameUnknown;
}

// ---- Window class -------------------------------------------------------------------

ATOM RegisterClassExA(const WNDCLASSEXA* wc) {
    if (!wc || wc->cbSize != sizeof(WNDCLASSEXA) || !wc->lpfnWndProc) return 0;
    LPCSTR name = wc->lpszClassName;
    if (!name || (uintptr_t)name < 0x10000 || !name[0] || strlen(name) >= kClassNameSize) return 0;
    if (FindClass(name) >= 0) return 0;
    for (int i = 0; i < kMaxClasses; ++i) {
        WindowClass& entry = g_classes[i];
        if (entry.used) continue;
        entry.used = true;
        strcpy(entry.name, name);
        entry.proc = wc->lpfnWndProc;
        entry.instance = wc->hInstance;
        entry.icon = wc->hIcon;
        entry.smallIcon = wc->hIconSm;
        return (ATOM)(kFirstAtom + i);
    }
    return 0;
}

BOOL UnregisterClassA(LPCSTR name, HINSTANCE instance) {
    int index = FindClass(name);
    if (index < 0 || g_classes[index].instance != instance) return FALSE;
    // A window of the class keeps its procedure and icon.
    memset(&g_classes[index], 0, sizeof g_classes[index]);
    return TRUE;
}

// ---- Window ---------------------------------------------------------------------------

HWND CreateWindowExA(DWORD, LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width,
                     int height, HWND, HMENU, HINSTANCE, void*) {
    int index = FindClass(className);
    if (index < 0 || g_sdlWindow) return nullptr;  // the layer has room for one window
    if (!LinuxEnsureVideo()) return nullptr;

    // Hidden until its procedure and style are in place; shown below.
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (!IsBordered((LONG)style)) flags |= SDL_WINDOW_BORDERLESS;
    if (IsResizable((LONG)style)) flags |= SDL_WINDOW_RESIZABLE;
    int clientWidth = width > 0 ? width : 1;
    int clientHeight = height > 0 ? height : 1;
    const char* text = title ? title : "";
    LinuxPrepareVisual();
    g_sdlWindow =
        SDL_CreateWindow(text, x, y, clientWidth, clientHeight, flags | SDL_WINDOW_OPENGL);
    g_sdlWindowHasGl = g_sdlWindow != nullptr;
    // A display without OpenGL (no GLX) still gets its window, without a
    // pixel format.
    if (!g_sdlWindow) g_sdlWindow = SDL_CreateWindow(text, x, y, clientWidth, clientHeight, flags);
    if (!g_sdlWindow) {
        ForgetWindow();
        return nullptr;
    }

    const WindowClass& entry = g_classes[index];
    g_windowProc = entry.proc;
    g_windowStyle = (LONG)style & ~WS_VISIBLE;
    g_createX = x;
    g_createY = y;
    g_createWidth = width;
    g_createHeight = height;
    SDL_Surface* icon = LinuxIconSurface(entry.icon ? entry.icon : entry.smallIcon);
    if (icon) SDL_SetWindowIcon(g_sdlWindow, icon);

    if (style & WS_VISIBLE) ShowForTheFirstTime();
    TakeWindowEvents();
    ReportCurrentSize();  // the first WM_SIZE comes with the creation, as always
    return LinuxWindowHandle();
}

BOOL ShowWindow(HWND hwnd, int cmd) {
    if (!LinuxIsWindow(hwnd)) return FALSE;
    bool wasVisible = (SDL_GetWindowFlags(g_sdlWindow) & SDL_WINDOW_HIDDEN) == 0;
    switch (cmd) {
        case kSwHide:
            SDL_HideWindow(g_sdlWindow);
            break;
        case kSwShowMinimized:
        case kSwMinimize:
        case kSwShowMinNoActive:
            Show();
            SDL_MinimizeWindow(g_sdlWindow);
            break;
        case kSwShowMaximized:
            Show();
            SDL_MaximizeWindow(g_sdlWindow);
            break;
        case kSwRestore:
            if (!g_windowShown) Show();
            SDL_RestoreWindow(g_sdlWindow);  // maps a minimised window itself
            break;
        default:
            Show();
            break;
    }
    TakeWindowEvents();
    ReportCurrentSize();
    return wasVisible ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND hwnd) { return LinuxIsWindow(hwnd) ? TRUE : FALSE; }

LONG SetWindowLongA(HWND hwnd, int index, LONG value) {
    if (!LinuxIsWindow(hwnd) || index != GWL_STYLE) return 0;
    LONG previous = StyleWithVisibility();
    g_windowStyle = value & ~WS_VISIBLE;
    LinuxApplyWindowStyle();
    return previous;
}

BOOL SetWindowPos(HWND hwnd, HWND after, int x, int y, int width, int height, UINT flags) {
    if (!LinuxIsWindow(hwnd)) return FALSE;
    // A maximised window takes a size of its own only once it is restored.
    if (!(flags & kSwpNoSize) && !IsNotMaximized()) {
        SDL_RestoreWindow(g_sdlWindow);
        SettleUntil(IsNotMaximized, kFrameWaitMs);
    }
    PlaceWindow(x, y, width, height, flags);
    if (!(flags & kSwpNoZOrder) && after == HWND_TOP) SDL_RaiseWindow(g_sdlWindow);
    TakeWindowEvents();
    ReportCurrentSize();
    return TRUE;
}
