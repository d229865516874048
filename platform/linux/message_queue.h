// The message queue: a small fixed queue of posted messages and the quit
// request. Calls nothing of the layer.
#pragma once

#include "sys.h"

// Appends a message to the queue; false when the queue is full.
bool LinuxPostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Whether `count` more messages fit.
bool LinuxQueueHasRoom(int count = 1);
// Takes the oldest message, or the quit request once the queue is empty.
bool LinuxTakeMessage(MSG* msg);
// A quit with this code follows the messages queued.
void LinuxPostQuit(int code);
// Forgets the queued messages of hwnd.
void LinuxDropMessages(HWND hwnd);
// Empties the queue and drops a pending quit request.
void LinuxResetMessages();
