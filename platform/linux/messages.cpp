// The program's message calls: the queue's messages one at a time, taken
// from the one event pump; a quit request once the queue is empty, before
// any later input. Every look takes what it finds, for any window.
#include "event_pump.h"
#include "message_queue.h"
#include "window_place.h"
#include "window_record.h"

BOOL PeekMessageA(MSG* msg, HWND, UINT, UINT, UINT) {
    if (!msg) return FALSE;
    if (LinuxTakeMessage(msg)) return TRUE;
    LinuxPumpEvents();
    LinuxApplyPendingStyle();
    return LinuxTakeMessage(msg) ? TRUE : FALSE;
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

void PostQuitMessage(int code) { LinuxPostQuit(code); }
