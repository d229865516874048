/*
 * Keeps posted messages in a ring of fixed slots, oldest first, with the quit request apart as a
 * flag and a code, so that it takes no slot and comes out only once the ring is empty.
 */
#include "message_queue.h"

namespace {

const int kQueueSize = 64;

MSG g_queue[kQueueSize];
int g_queueHead = 0;
int g_queueCount = 0;

bool g_quitPosted = false;
int g_quitCode = 0;

// Counts from the oldest: with the head at 62, message 3 lies in slot 1.
MSG& QueuedAt(int i) { return g_queue[(g_queueHead + i) % kQueueSize]; }

void RemoveQueuedAt(int i) {
    // Older messages move one slot over the gap, which keeps the order; removing the oldest copies
    // nothing.
    for (int j = i; j > 0; --j) QueuedAt(j) = QueuedAt(j - 1);
    g_queueHead = (g_queueHead + 1) % kQueueSize;
    --g_queueCount;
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
    msg.pt.x = 0;
    msg.pt.y = 0;
    ++g_queueCount;
    return true;
}

bool LinuxQueueHasRoom(int count) { return g_queueCount + count <= kQueueSize; }

bool LinuxTakeMessage(MSG* msg) {
    if (g_queueCount > 0) {
        *msg = QueuedAt(0);
        RemoveQueuedAt(0);
        return true;
    }
    if (!g_quitPosted) return false;
    // The quit request belongs to no window.
    msg->hwnd = nullptr;
    msg->message = WM_QUIT;
    msg->wParam = (WPARAM)(intptr_t)g_quitCode;
    msg->lParam = 0;
    msg->time = timeGetTime();
    msg->pt.x = 0;
    msg->pt.y = 0;
    g_quitPosted = false;
    return true;
}

void LinuxPostQuit(int code) {
    g_quitPosted = true;
    g_quitCode = code;
}

void LinuxDropMessages(HWND hwnd) {
    // Goes from the newest down, since a removal renumbers only the newer messages, already looked
    // at.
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
