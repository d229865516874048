// The window class and the one window: creation and the first show. The
// program registers one class and opens one window; so does the layer.
#include "window_create.h"

#include <string.h>
#include <strings.h>

#include "context.h"
#include "event_pump.h"
#include "instance.h"
#include "joystick.h"
#include "settle.h"
#include "video.h"
#include "window_manager.h"
#include "window_place.h"
#include "window_record.h"
#include "x11_errors.h"
#include "x11_server.h"
#include "x11_window.h"

namespace {

const size_t kClassNameSize = 256;
const ATOM kClassAtom = 0xC000;  // class atoms start here, below them are integer names

struct WindowClass {
    bool used;
    char name[kClassNameSize];
    WNDPROC proc;
    HINSTANCE instance;
    HICON icon;
    HICON smallIcon;
};

WindowClass g_class;

bool IsClass(LPCSTR name) {
    return g_class.used && name && (uintptr_t)name >= 0x10000 &&
           strcasecmp(g_class.name, name) == 0;
}

bool IsMapped() { return LinuxWindowMapped(g_window.sdl); }

// How long the first show waits for the manager to map the window. A
// manager that maps it later (a busy one) gets the rest of the show then;
// meanwhile the program runs on, as on the platform, whose ShowWindow does
// not wait, and ends on SIGINT, SIGTERM or the manager's close.
const Uint32 kFirstMapMs = 2000;
bool g_firstMapPending = false;

// Once mapped: the window manager tells its frame only now. The outer
// rectangle asked for at creation goes round the client area.
void FinishShow() {
    LinuxLearnFrame();
    LinuxPlaceWindow(g_window.createX, g_window.createY, g_window.createWidth,
                     g_window.createHeight);
}

// The manager's presence is asked of the X server rather than waited for.
// The window is mapped here, not by SDL, which would wait for the manager
// to map it without a limit and beyond the reach of SIGINT and SIGTERM.
void ShowForTheFirstTime() {
    g_window.shown = true;
    LinuxWatchWindowManager(g_window.sdl);
    LinuxNoteWindowManager(LinuxWindowManagerPresent(g_window.sdl));
    bool mapping = LinuxRequestMap(g_window.sdl);
    // The joysticks start while the server and the manager map the window:
    // this process only waits for them then.
    LinuxStartJoysticks();
    // Mapped already, SDL only notes it; an unmapped one SDL maps and waits
    // for without a limit. The server is held from the look to the end of
    // the call, so that no manager unmaps it meanwhile; one that did so
    // before the look is waited for again, within the same limit. Past it,
    // SDL is not asked: it sees the manager's map when it comes, as it sees
    // any later one.
    Uint32 start = SDL_GetTicks();
    for (;;) {
        Uint32 spent = SDL_GetTicks() - start;
        Uint32 left = spent < kFirstMapMs ? kFirstMapMs - spent : 1;
        if (mapping && !LinuxSettleUntil(IsMapped, left)) {
            g_firstMapPending = true;
            return;
        }
        bool held = LinuxHoldServer(g_window.sdl, true);
        bool mapped = !mapping || IsMapped();
        if (mapped) SDL_ShowWindow(g_window.sdl);
        if (held) LinuxHoldServer(g_window.sdl, false);
        if (mapped) break;
    }
    FinishShow();
}

}  // namespace

void LinuxFinishFirstShow() {
    if (!g_firstMapPending || !g_window.sdl) return;
    if ((SDL_GetWindowFlags(g_window.sdl) & SDL_WINDOW_HIDDEN) || !IsMapped()) return;
    g_firstMapPending = false;
    FinishShow();
}

// ---- Window class -------------------------------------------------------------------

ATOM RegisterClassExA(const WNDCLASSEXA* wc) {
    if (!wc || wc->cbSize != sizeof(WNDCLASSEXA) || !wc->lpfnWndProc) return 0;
    LPCSTR name = wc->lpszClassName;
    if (!name || (uintptr_t)name < 0x10000 || !name[0] || strlen(name) >= kClassNameSize) return 0;
    if (g_class.used) return 0;  // room for the one class
    g_class.used = true;
    strcpy(g_class.name, name);
    g_class.proc = wc->lpfnWndProc;
    g_class.instance = wc->hInstance;
    g_class.icon = wc->hIcon;
    g_class.smallIcon = wc->hIconSm;
    return kClassAtom;
}

BOOL UnregisterClassA(LPCSTR name, HINSTANCE instance) {
    if (!IsClass(name) || g_class.instance != instance) return FALSE;
    // A window of the class keeps its procedure and icon.
    memset(&g_class, 0, sizeof g_class);
    return TRUE;
}

// ---- Window ---------------------------------------------------------------------------

HWND CreateWindowExA(DWORD, LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width,
                     int height, HWND, HMENU, HINSTANCE, void*) {
    if (!IsClass(className) || g_window.sdl) return nullptr;  // room for one window
    g_firstMapPending = false;
    if (!LinuxEnsureVideo()) return nullptr;

    // Hidden until its procedure and style are in place; shown below.
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (!LinuxIsBordered((LONG)style)) flags |= SDL_WINDOW_BORDERLESS;
    if (LinuxIsResizable((LONG)style)) flags |= SDL_WINDOW_RESIZABLE;
    int clientWidth = width > 0 ? width : 1;
    int clientHeight = height > 0 ? height : 1;
    const char* text = title ? title : "";
    LinuxPrepareVisual();
    g_window.sdl =
        SDL_CreateWindow(text, x, y, clientWidth, clientHeight, flags | SDL_WINDOW_OPENGL);
    g_window.hasGl = g_window.sdl != nullptr;
    // A display without OpenGL (no GLX) still gets its window, without a
    // pixel format.
    if (!g_window.sdl)
        g_window.sdl = SDL_CreateWindow(text, x, y, clientWidth, clientHeight, flags);
    LinuxX11ForgetWindow();
    if (!g_window.sdl) {
        LinuxForgetWindow();
        return nullptr;
    }
    LinuxGuardWindow(g_window.sdl);
    LinuxMakeTopLevel(g_window.sdl, LinuxIsBordered((LONG)style));

    g_window.proc = g_class.proc;
    LinuxPlaceNewWindow((LONG)style);
    g_window.createX = x;
    g_window.createY = y;
    g_window.createWidth = width;
    g_window.createHeight = height;
    SDL_Surface* icon = LinuxIconSurface(g_class.icon ? g_class.icon : g_class.smallIcon);
    if (icon) SDL_SetWindowIcon(g_window.sdl, icon);

    if (style & WS_VISIBLE) ShowForTheFirstTime();
    // Now, not in the first joyGetPosEx: that runs inside a measured frame.
    LinuxStartJoysticks();
    LinuxPumpEvents();
    LinuxReportCurrentSize();  // the first WM_SIZE comes with the creation, as always
    return LinuxWindowHandle();
}

// Every show command the program passes shows the window.
BOOL ShowWindow(HWND hwnd, int) {
    if (!LinuxIsWindow(hwnd)) return FALSE;
    bool wasVisible = (SDL_GetWindowFlags(g_window.sdl) & SDL_WINDOW_HIDDEN) == 0;
    if (!g_window.shown) ShowForTheFirstTime();
    LinuxPumpEvents();
    LinuxReportCurrentSize();
    return wasVisible ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND hwnd) { return LinuxIsWindow(hwnd) ? TRUE : FALSE; }
