#include "event_pump.h"

#include <SDL.h>

#include "joystick.h"
#include "keys.h"
#include "message_queue.h"
#include "window_create.h"
#include "window_record.h"
#include "x11_events.h"
#include "x11_guard.h"
#include "x11_query.h"

namespace {

const WPARAM kMkLButton = 0x0001;  // WM_LBUTTONDOWN's wParam: the left button is down

bool g_endRequested = false;
bool g_altGrDown = false;  // AltGr is held: the platform has it as Ctrl and Alt

bool IsOurs(Uint32 windowID) { return g_window.sdl && windowID == SDL_GetWindowID(g_window.sdl); }

void Post(UINT message, WPARAM vk) { LinuxPostMessage(LinuxWindowHandle(), message, vk, 0); }

// Keys follow the platform's rule: with Alt held and Ctrl not, a key is a
// system key; Alt itself likewise, and F10 always. AltGr arrives there as
// left Ctrl and then Alt, so it and every key pressed with it are ordinary
// key-downs.
void PostKey(const SDL_KeyboardEvent& key) {
    if (!LinuxWindowHandle() || (key.windowID && !IsOurs(key.windowID))) return;
    bool down = key.type == SDL_KEYDOWN;
    if (key.keysym.scancode == SDL_SCANCODE_RALT && LinuxLastKeyIsAltGr()) {
        g_altGrDown = down;
        if (down) {
            Post(WM_KEYDOWN, VK_CONTROL);
            Post(WM_KEYDOWN, VK_MENU);
        } else {
            Post(WM_KEYUP, VK_MENU);
            Post(WM_KEYUP, VK_CONTROL);
        }
        return;
    }
    WORD vk = LinuxVirtualKey(key.keysym);
    // What the server says was held when the key went, as the platform
    // takes it; SDL's state only where the server's is not known.
    bool alt = false, ctrl = false;
    if (!LinuxTakeKeyModifiers(&alt, &ctrl)) {
        alt = (key.keysym.mod & KMOD_ALT) != 0;
        ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
    }
    ctrl = ctrl || g_altGrDown;
    bool system = ((alt || vk == VK_MENU) && !ctrl) || vk == VK_F10;
    UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    Post(message, vk);
}

// Only inside the client area: a release outside it is lost, as it is on a
// window that has not captured the mouse.
void PostLeftButton(const SDL_MouseButtonEvent& button) {
    HWND hwnd = LinuxWindowHandle();
    if (!hwnd || !IsOurs(button.windowID) || button.button != SDL_BUTTON_LEFT) return;
    int width = 0, height = 0;
    SDL_GetWindowSize(g_window.sdl, &width, &height);
    if (button.x < 0 || button.y < 0 || button.x >= width || button.y >= height) return;
    bool down = button.type == SDL_MOUSEBUTTONDOWN;
    LinuxPostMessage(hwnd, down ? WM_LBUTTONDOWN : WM_LBUTTONUP, down ? kMkLButton : 0,
                     MAKELPARAM(button.x, button.y));
}

void RouteWindowEvent(const SDL_WindowEvent& event) {
    if (!IsOurs(event.windowID)) return;
    switch (event.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (!g_window.minimized) {
                bool maximized = (SDL_GetWindowFlags(g_window.sdl) & SDL_WINDOW_MAXIMIZED) != 0;
                LinuxReportClientSize(event.data1, event.data2,
                                      maximized ? kSizeMaximized : kSizeRestored);
            }
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            g_window.minimized = true;
            LinuxReportClientSize(0, 0, kSizeMinimized);
            break;
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
            g_window.minimized = false;
            LinuxReportCurrentSize();
            break;
        case SDL_WINDOWEVENT_SHOWN:
            LinuxTakeFocusUnmanaged();  // mapped again: back on the screen
            [[fallthrough]];
        case SDL_WINDOWEVENT_EXPOSED:
            // Mapped again without a word of restoring it: SDL's state tells.
            if (g_window.minimized && !(SDL_GetWindowFlags(g_window.sdl) & SDL_WINDOW_MINIMIZED)) {
                g_window.minimized = false;
                LinuxReportCurrentSize();
            }
            break;
        case SDL_WINDOWEVENT_CLOSE:
            LinuxPostMessage(LinuxWindowHandle(), WM_CLOSE, 0, 0);
            break;
        default:
            break;
    }
}

void Route(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            PostKey(event.key);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            PostLeftButton(event.button);
            break;
        case SDL_WINDOWEVENT:
            RouteWindowEvent(event.window);
            break;
        case SDL_SYSWMEVENT:
            if (LinuxIsWindowManagerChange(event.syswm.msg)) LinuxNoteWindowManagerChange();
            switch (LinuxNoteX11Event(event.syswm.msg, g_window.sdl)) {
                case kX11NoteWindowDestroyed:
                    LinuxNoteWindowDestroyedElsewhere();
                    break;
                case kX11NoteManagerAnswer:
                    ++g_window.managerAnswers;
                    break;
                case kX11NoteStateChanged:
                    g_window.wmStateChanged = true;
                    break;
                default:
                    break;
            }
            break;
        case SDL_JOYDEVICEADDED:
            LinuxJoystickAdded();
            break;
        case SDL_JOYDEVICEREMOVED:
            LinuxJoystickRemoved(event.jdevice.which);
            break;
        case SDL_QUIT:  // SIGINT or SIGTERM
            g_endRequested = true;
            if (g_window.sdl) LinuxPostMessage(LinuxWindowHandle(), WM_CLOSE, 0, 0);
            break;
        default:
            break;
    }
}

// A window that another client destroyed is destroyed for the program
// too: its procedure hears of it once, as on the platform.
void SendDestroyOnce() {
    if (!g_window.sdl || g_window.destroyedElsewhere || !LinuxWindowDestroyedElsewhere()) return;
    g_window.destroyedElsewhere = true;
    LinuxSendMessage(LinuxWindowHandle(), WM_DESTROY, 0, 0);
}

// A manager may take a window out of full screen by itself just after it
// gave it (KWin now and then, a moment after the mode changed): the window
// would stay at its windowed size in the program's display mode, which
// lasts while the program holds full screen. Such a leave is asked back, a
// few times at most per switch, should a manager keep taking it. Read of
// the server only when the window's state changed: nothing per frame.
const int kMostAsksBack = 2;

void KeepFullscreenOnServer() {
    if (!g_window.wmStateChanged) return;
    g_window.wmStateChanged = false;
    if (!g_window.sdl || !g_window.managed || g_window.minimized) return;
    Uint32 flags = SDL_GetWindowFlags(g_window.sdl);
    if (!(flags & SDL_WINDOW_FULLSCREEN) || (flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED))) {
        return;
    }
    if (LinuxServerSaysFullscreen(g_window.sdl)) {
        g_window.fullscreenGranted = true;
        return;
    }
    if (!g_window.fullscreenGranted || g_window.fullscreenAskedBack >= kMostAsksBack) return;
    g_window.fullscreenGranted = false;
    ++g_window.fullscreenAskedBack;
    LinuxRequestFullscreenState(g_window.sdl, true);
}

}  // namespace

void LinuxPumpEvents() {
    SDL_PumpEvents();
    SDL_Event event;
    while (LinuxQueueHasRoom() &&
           SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
        Route(event);
    }
    // A full queue holds input back, not the window's own events. The keys
    // held back then come after other keys' X events.
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_QUIT, SDL_SYSWMEVENT) == 1) Route(event);
    LinuxForgetKeyModifiers();
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_JOYDEVICEADDED, SDL_JOYDEVICEREMOVED) == 1) {
        Route(event);
    }
    SendDestroyOnce();
    KeepFullscreenOnServer();
    LinuxFollowWindowManager();
}

bool LinuxEndRequested() { return g_endRequested; }

void LinuxResetEvents() {
    g_endRequested = false;
    g_altGrDown = false;
}
