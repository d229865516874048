#include "event_pump.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include "joystick.h"
#include "keys.h"
#include "message_queue.h"
#include "window_create.h"
#include "window_manager.h"
#include "window_place.h"
#include "window_record.h"
#include "x11_errors.h"
#include "x11_events.h"
#include "x11_queue.h"
#include "x11_server.h"

namespace {

const WPARAM kMkLButton = 0x0001;  // WM_LBUTTONDOWN's wParam: the left button is down

bool g_endRequested = false;
bool g_altGrDown = false;  // AltGr is held: the platform has it as Ctrl and Alt

// What the server said of a key, stamped into SDL's key event as SDL
// queues it (its padding2), so that the key is read the same however long
// it waits there.
const Uint8 kStampKnown = 0x01;  // the server's key event came just before
const Uint8 kStampAlt = 0x02;
const Uint8 kStampCtrl = 0x04;
const Uint8 kStampAltGr = 0x08;  // the key is AltGr in the keyboard's layout

// SDL drops every event past 65,535 queued. The events of input that SDL
// holds because the message queue was full; past kMostHeldInSdl the server's
// events wait in Xlib's queue and the server instead, which have no limit,
// until SDL's are taken: one reading of the server never brings more than
// SDL has room for.
const int kMostHeldInSdl = 4096;
int g_heldInSdl = 0;
// The window's own events and the joysticks' that SDL holds (counted as
// queued): looked for past held-back input only while there are some.
int g_windowEventsInSdl = 0;
int g_joystickEventsInSdl = 0;
Display* g_sdlDisplay = nullptr;  // SDL's connection, as its X events tell
// Close requests that found the queue full: they come before any input that
// SDL still holds, as the platform's close comes before posted input.
int g_closesDue = 0;
const int kMostPendingAtStart = 256;
// One SDL event posts two messages at most (AltGr).
const int kMostPostsPerEvent = 2;

bool IsOurs(Uint32 windowID) { return g_window.sdl && windowID == SDL_GetWindowID(g_window.sdl); }

void Post(UINT message, WPARAM vk) { LinuxPostMessage(LinuxWindowHandle(), message, vk, 0); }

// Keys follow the platform's rule: with Alt held and Ctrl not, a key is a
// system key; Alt itself likewise, and F10 always. AltGr arrives there as
// left Ctrl and then Alt, so it and every key pressed with it are ordinary
// key-downs.
void PostKey(const SDL_KeyboardEvent& key) {
    if (!LinuxWindowHandle() || (key.windowID && !IsOurs(key.windowID))) return;
    bool down = key.type == SDL_KEYDOWN;
    if (key.keysym.scancode == SDL_SCANCODE_RALT && (key.padding2 & kStampAltGr)) {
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
    bool alt = (key.padding2 & kStampAlt) != 0, ctrl = (key.padding2 & kStampCtrl) != 0;
    if (!(key.padding2 & kStampKnown)) {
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

void PostClose() {
    if (!LinuxPostMessage(LinuxWindowHandle(), WM_CLOSE, 0, 0)) ++g_closesDue;
}

void PostClosesDue() {
    while (g_closesDue > 0 && LinuxPostMessage(LinuxWindowHandle(), WM_CLOSE, 0, 0)) --g_closesDue;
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
            PostClose();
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
                    LinuxNoteWatchedWindowLost();
                    break;
                case kX11NoteManagerAnswer: {
                    const XEvent& x = event.syswm.msg->msg.x11.event;
                    bool configured = x.type == ConfigureNotify;
                    LinuxNoteManagerAnswer(configured, configured ? x.xconfigure.width : 0,
                                           configured ? x.xconfigure.height : 0);
                    break;
                }
                case kX11NoteStateChanged:
                    LinuxNoteWindowStateChanged();
                    break;
                case kX11NoteUnmapped:
                    LinuxNoteWindowUnmapped();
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
            if (g_window.sdl) PostClose();
            break;
        default:
            break;
    }
}

// A window that another client destroyed is destroyed for the program
// too: its procedure hears of it once, as on the platform.
void SendDestroyOnce() {
    if (!g_window.sdl || g_window.destroyedElsewhere || !LinuxWatchedWindowLost()) return;
    g_window.destroyedElsewhere = true;
    LinuxSendMessage(LinuxWindowHandle(), WM_DESTROY, 0, 0);
}

bool IsWindowEvent(Uint32 type) { return type >= SDL_QUIT && type <= SDL_SYSWMEVENT; }
bool IsJoystickEvent(Uint32 type) {
    return type >= SDL_JOYDEVICEADDED && type <= SDL_JOYDEVICEREMOVED;
}

// Called as SDL queues an event, on the thread that pumps. The X events'
// copies are noted at once and never queued: queued, each key would take two
// of SDL's places. A key event carries what the server said of it.
int SDLCALL TakeAsQueued(void*, SDL_Event* event) {
    if (!LinuxReadingStopped()) LinuxRestoreQueue();
    Uint32 type = event->type;
    if (type == SDL_SYSWMEVENT) {
        LinuxForgetKeyModifiers();  // a key event that SDL made nothing of
        Route(*event);
        const SDL_SysWMmsg* msg = event->syswm.msg;
        if (msg && msg->subsystem == SDL_SYSWM_X11) {
            g_sdlDisplay = msg->msg.x11.event.xany.display;
            LinuxNoteSdlDisplay(g_sdlDisplay);
            if (msg->msg.x11.event.type == KeyRelease && !LinuxReadingStopped()) {
                LinuxShortenQueueForRelease(g_sdlDisplay);
            }
        }
        return 0;
    }
    if (type == SDL_KEYDOWN || type == SDL_KEYUP) {
        bool alt = false, ctrl = false;
        Uint8 stamp = LinuxLastKeyIsAltGr() ? kStampAltGr : 0;
        if (LinuxTakeKeyModifiers(&alt, &ctrl)) {
            stamp |= kStampKnown | (alt ? kStampAlt : 0) | (ctrl ? kStampCtrl : 0);
        }
        event->key.padding2 = stamp;
    }
    if (IsWindowEvent(type)) {
        ++g_windowEventsInSdl;
    } else if (IsJoystickEvent(type)) {
        ++g_joystickEventsInSdl;
    } else if (++g_heldInSdl >= kMostHeldInSdl && !LinuxReadingStopped()) {
        LinuxStopReadingServer(g_sdlDisplay);
    }
    return 1;
}

void Taken(const SDL_Event& event) {
    int* count = IsWindowEvent(event.type)     ? &g_windowEventsInSdl
                 : IsJoystickEvent(event.type) ? &g_joystickEventsInSdl
                                               : &g_heldInSdl;
    if (*count > 0) --*count;
}

}  // namespace

void LinuxStartEventPump() {
    // Setting the filter empties SDL's queue: what is there already (a
    // joystick plugged in before the start) is queued again.
    SDL_Event pending[kMostPendingAtStart];
    int count =
        SDL_PeepEvents(pending, kMostPendingAtStart, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_SetEventFilter(TakeAsQueued, nullptr);
    if (count > 0) SDL_PeepEvents(pending, count, SDL_ADDEVENT, 0, 0);
    g_heldInSdl = g_windowEventsInSdl = g_joystickEventsInSdl = 0;
    g_sdlDisplay = nullptr;
    LinuxForgetSdlDisplay();
    LinuxWatchX11Events();
}

void LinuxPumpEvents() {
    LinuxRestoreQueue();  // set aside by an event pushed outside a pump
    PostClosesDue();
    if (g_heldInSdl < kMostHeldInSdl) {
        SDL_PumpEvents();
        LinuxRestoreQueue();
    }
    SDL_Event event;
    while (g_closesDue == 0 && LinuxQueueHasRoom(kMostPostsPerEvent) &&
           SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
        Taken(event);
        Route(event);
    }
    if (g_closesDue == 0 && LinuxQueueHasRoom(kMostPostsPerEvent)) {
        // SDL is empty: what was counted as held there is no longer.
        g_heldInSdl = g_windowEventsInSdl = g_joystickEventsInSdl = 0;
    }
    // A full queue holds input back, not the window's own events.
    if (g_windowEventsInSdl > 0) {
        while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_QUIT, SDL_SYSWMEVENT) == 1) {
            Taken(event);
            Route(event);
        }
        g_windowEventsInSdl = 0;
    }
    if (g_joystickEventsInSdl > 0) {
        while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_JOYDEVICEADDED, SDL_JOYDEVICEREMOVED) ==
               1) {
            Taken(event);
            Route(event);
        }
        g_joystickEventsInSdl = 0;
    }
    SendDestroyOnce();
    LinuxFinishFirstShow();
    LinuxKeepPlace();
    LinuxFollowWindowManager();
}

bool LinuxEndRequested() { return g_endRequested; }

void LinuxResetEvents() {
    g_endRequested = false;
    g_closesDue = 0;
    g_altGrDown = false;
}
