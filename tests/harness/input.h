// Real input on the session's display, as a user gives it: keys and the
// mouse through the XTEST extension (xdotool), window requests through the
// window manager where one runs. Each returns true when the request went out.
#pragma once

#include <string>

#include "screen.h"

// Gives w the keyboard focus: activation through the window manager where
// one runs, else the X focus directly; waits until it has it. Only for tests
// about focus: every other test types as a user does, into whatever window
// the server gives the keys to.
bool FocusWindow(WindowId w);

// Waits (no request of its own) until keys typed now reach w: the server's
// focus is on w or inside it, or the focus follows the pointer
// (PointerRoot) and the pointer is over w. *why says where keys go instead.
bool WaitForKeyboard(WindowId w, int timeoutMs, std::string* why);

// The pointer is over w's client area.
bool PointerOver(WindowId w);

// Where the server's focus is, and the pointer: "focus 0x1c00003, pointer
// at 640,512", for messages.
std::string DescribeFocus();

// Presses and releases a key or chord in xdotool's names: "space", "Tab",
// "Escape", "alt+F4", "alt+Return".
bool PressKeys(const char* keys);
bool KeyDown(const char* key);
bool KeyUp(const char* key);

// The pointer moved to (x, y) of w's client area, as a user moves the mouse.
bool MovePointer(WindowId w, int x, int y);
// The left button at (x, y) of w's client area.
bool MouseDown(WindowId w, int x, int y);
bool MouseUp();
// A left click at (x, y) of w's client area whose press and release go to
// the server in one request buffer, so that they reach the program together,
// between two of its frames, as a touchpad tap or a quick click on a slow
// frame does. The pointer is moved there first.
bool ClickTogether(WindowId w, int x, int y);

bool ResizeWindow(WindowId w, int width, int height);  // client size
bool MoveWindow(WindowId w, int x, int y);
bool MinimiseWindow(WindowId w);
bool ActivateWindow(WindowId w);  // raises, maps and restores it

// A close request as a window manager sends it: WM_DELETE_WINDOW.
bool SendDeleteWindow(WindowId w);
// A close request through the window manager (_NET_CLOSE_WINDOW).
bool WmCloseWindow(WindowId w);
// The window destroyed from the harness's own connection, as another
// client (a desktop's forced close of the window alone) does it.
bool DestroyFromOutside(WindowId w);
// A click on the close box of openbox's default theme: the rightmost button
// of the title bar.
bool ClickCloseBox(WindowId w);
