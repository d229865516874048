// The message queue. SDL's events become the window's messages: input and
// close requests are posted to a small fixed queue and handed out one at a
// time; size changes are sent to the procedure as they are taken from SDL.
// A quit request is seen once the queue is empty, before any later input.
#include "layer.h"

namespace {

const int kQueueSize = 64;
const WPARAM kMkLButton = 0x0001;  // WM_LBUTTONDOWN's wParam: the left button is down

MSG g_queue[kQueueSize];
int g_queueHead = 0;
int g_queueCount = 0;

bool g_quitPosted = false;
int g_quitCode = 0;

POINT g_cursor = {0, 0};  // where the pointer was last seen, in screen coordinates

MSG& QueuedAt(int i) { return g_queue[(g_queueHead + i) % kQueueSize]; }

void RemoveQueuedAt(int i) {
    for (int j = i; j > 0; --j) QueuedAt(j) = QueuedAt(j - 1);
    g_queueHead = (g_queueHead + 1) % kQueueSize;
    --g_queueCount;
}

bool InRange(UINT message, UINT first, UINT last) {
    return (first == 0 && last == 0) || (message >= first && message <= last);
}

bool TakeQueued(MSG* msg, HWND hwnd, UINT first, UINT last, bool remove) {
    for (int i = 0; i < g_queueCount; ++i) {
        const MSG& queued = QueuedAt(i);
        if ((hwnd && queued.hwnd != hwnd) || !InRange(queued.message, first, last)) continue;
        *msg = queued;
        if (remove) RemoveQueuedAt(i);
        return true;
    }
    return false;
}

// The quit request belongs to no window: a look for one window's messages
// does not see it.
bool TakeQuit(MSG* msg, HWND hwnd, UINT first, UINT last, bool remove) {
    if (!g_quitPosted || hwnd || !InRange(WM_QUIT, first, last)) return false;
    msg->hwnd = nullptr;
    msg->message = WM_QUIT;
    msg->wParam = (WPARAM)(intptr_t)g_quitCode;
    msg->lParam = 0;
    msg->time = timeGetTime();
    msg->pt = g_cursor;
    if (remove) g_quitPosted = false;
    return true;
}

bool IsOurs(Uint32 windowID) { return g_sdlWindow && windowID == SDL_GetWindowID(g_sdlWindow); }

void NoteCursor(int clientX, int clientY) {
    int x = 0, y = 0;
    SDL_GetWindowPosition(g_sdlWindow, &x, &y);
    g_cursor.x = x + clientX;
    g_cursor.y = y + clientY;
}

// Alt itself, F10, and every key while Alt is held are system keys.
void PostKey(const SDL_KeyboardEvent& key) {
    HWND hwnd = LinuxWindowHandle();
    if (!hwnd || (key.windowID && !IsOurs(key.windowID))) return;
    WORD vk = LinuxVirtualKey(key.keysym);
    if (!vk) return;
    bool down = key.type == SDL_KEYDOWN;
    bool alt = (key.keysym.mod & KMOD_ALT) != 0;
    bool system = alt || vk == VK_MENU || vk == VK_F10;
    UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    // Repeat count 1; bit 29: Alt held; bit 30: the key was down before (an
    // auto-repeat, or any release); bit 31: released.
    DWORD bits = 1;
    if (alt) bits |= 1ul << 29;
    if (!down || key.repeat) bits |= 1ul << 30;
    if (!down) bits |= 1ul << 31;
    LinuxPostMessage(hwnd, message, vk, (LPARAM)bits);
}

// Only inside the client area: a release outside it is lost, as it is on a
// window that has not captured the mouse.
void PostLeftButton(const SDL_MouseButtonEvent& button) {
    HWND hwnd = LinuxWindowHandle();
    if (!hwnd || !IsOurs(button.windowID) || button.button != SDL_BUTTON_LEFT) return;
    int width = 0, height = 0;
    SDL_GetWindowSize(g_sdlWindow, &width, &height);
    if (button.x < 0 || button.y < 0 || button.x >= width || button.y >= height) return;
    NoteCursor(button.x, button.y);
    bool down = button.type == SDL_MOUSEBUTTONDOWN;
    LinuxPostMessage(hwnd, down ? WM_LBUTTONDOWN : WM_LBUTTONUP, down ? kMkLButton : 0,
                     MAKELPARAM(button.x, button.y));
}

void TranslateEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            PostKey(event.key);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            PostLeftButton(event.button);
            break;
        case SDL_MOUSEMOTION:
            if (IsOurs(event.motion.windowID)) NoteCursor(event.motion.x, event.motion.y);
            break;
        case SDL_WINDOWEVENT:
            LinuxHandleWindowEvent(event.window);
            break;
        case SDL_QUIT:  // SIGINT or SIGTERM
            if (g_sdlWindow) LinuxPostMessage(LinuxWindowHandle(), WM_CLOSE, 0, 0);
            break;
        default:
            break;
    }
}

// Everything SDL has, as far as the queue has room; what does not fit stays
// with SDL for the next time.
void TakeEvents() {
    if (!g_sdlWindow) return;
    SDL_PumpEvents();
    SDL_Event event;
    while (g_queueCount < kQueueSize &&
           SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
        TranslateEvent(event);
    }
}

}  // namespace

bool LinuxPostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (g_queueCount == kQueueSize) return false;
    MSG& msg = QueuedAt(g_queueCount);
    msg.hwnd = hwnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = timeGetTime();
    msg.pt = g_cursor;
    ++g_queueCount;
    return true;
}

void LinuxDropMessages(HWND hwnd) {
    for (int i = g_queueCount - 1; i >= 0; --i) {
        if (QueuedAt(i).hwnd == hwnd) RemoveQueuedAt(i);
    }
}

void LinuxResetMessages() {
    g_queueHead = 0;
    g_queueCount = 0;
    g_quitPosted = false;
    g_quitCode = 0;
}

BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT first, UINT last, UINT remove) {
    if (!msg) return FALSE;
    bool take = (remove & PM_REMOVE) != 0;
    if (TakeQueued(msg, hwnd, first, last, take)) return TRUE;
    if (TakeQuit(msg, hwnd, first, last, take)) return TRUE;
    TakeEvents();
    LinuxApplyPendingStyle();
    if (TakeQueued(msg, hwnd, first, last, take)) return TRUE;
    return TakeQuit(msg, hwnd, first, last, take) ? TRUE : FALSE;
}

BOOL TranslateMessage(const MSG* msg) {
    if (!msg) return FALSE;
    switch (msg->message) {
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP:
            return TRUE;  // a key message, though it makes no character message here
        default:
            return FALSE;
    }
}

LRESULT DispatchMessageA(const MSG* msg) {
    if (!msg || !msg->hwnd) return 0;
    return LinuxSendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT DefWindowProcA(HWND, UINT, WPARAM, LPARAM) { return 0; }

void PostQuitMessage(int code) {
    g_quitPosted = true;
    g_quitCode = code;
}
