/*
 * Replaces the platform's window, message, display and context calls with functions that append a
 * name and integer arguments to one shared log. Entries stand in call order, so tests check
 * sequence by comparing indexes. Strings and records are copied into separate globals, each
 * holding the latest one passed. Results come from g_win32 or are fixed here. ResetWin32 has to
 * run first, and a test changes g_win32 after it, since the reset overwrites every scripted
 * result.
 */
#include "recording_win32.h"

#include <string.h>

Win32Call g_win32Calls[kMaxWin32Calls];
int g_win32CallCount = 0;
Win32Script g_win32;
WNDCLASSEXA g_lastClass;
DEVMODEA g_lastMode;
PIXELFORMATDESCRIPTOR g_lastPixelFormat;
char g_lastTitle[64];
char g_lastClassName[64];

namespace {

void Log(const char* name, intptr_t a0 = 0, intptr_t a1 = 0, intptr_t a2 = 0, intptr_t a3 = 0,
         intptr_t a4 = 0, intptr_t a5 = 0, intptr_t a6 = 0) {
    if (g_win32CallCount >= kMaxWin32Calls) return;
    Win32Call* call = &g_win32Calls[g_win32CallCount++];
    strncpy(call->name, name, sizeof call->name - 1);
    call->name[sizeof call->name - 1] = '\0';
    const intptr_t args[7] = {a0, a1, a2, a3, a4, a5, a6};
    memcpy(call->a, args, sizeof args);
}

// A null pointer also counts as a small integer and gives an empty string. Longer text is cut to
// size - 1 characters.
void CopyText(char* to, size_t size, LPCSTR from) {
    // Resource-number names are small integers, not strings.
    if ((uintptr_t)from < 0x10000) {
        to[0] = '\0';
        return;
    }
    strncpy(to, from, size - 1);
    to[size - 1] = '\0';
}

}  // namespace

void ResetWin32() {
    g_win32CallCount = 0;
    // This also empties the message queue and leaves swapIntervalProc null, so the extension looks
    // absent until a test installs one.
    memset(&g_win32, 0, sizeof g_win32);
    // These defaults let each setup step succeed; a test makes one fail by zeroing its field.
    g_win32.registerResult = 0xC001;
    g_win32.createResult = (HWND)0x10;
    g_win32.getDCResult = (HDC)0x20;
    g_win32.chooseResult = 7;
    g_win32.createContextResult = (HGLRC)0x30;
    memset(&g_lastClass, 0, sizeof g_lastClass);
    // A non-zero fill tells a record that was never passed from one passed with zeroed fields.
    memset(&g_lastMode, 0xAB, sizeof g_lastMode);
    memset(&g_lastPixelFormat, 0xAB, sizeof g_lastPixelFormat);
    g_lastTitle[0] = g_lastClassName[0] = '\0';
}

// The search includes `from` itself, so pass the last hit plus one to find the next call.
int FindWin32Call(const char* name, int from) {
    for (int i = from; i < g_win32CallCount; ++i) {
        if (strcmp(g_win32Calls[i].name, name) == 0) return i;
    }
    return -1;
}

// Whole names are compared, so "CreateWindowExA+" does not count as "CreateWindowExA".
int CountWin32Calls(const char* name) {
    int n = 0;
    for (int i = 0; i < g_win32CallCount; ++i) n += strcmp(g_win32Calls[i].name, name) == 0;
    return n;
}

void QueueMessage(UINT message, WPARAM wParam, LPARAM lParam, HWND hwnd) {
    // Entries already handed out are not reused: a test may append at most 32 between resets.
    MSG* msg = &g_win32.queue[g_win32.queueLength++];
    memset(msg, 0, sizeof *msg);
    // WM_QUIT is posted to the thread, not to a window.
    msg->hwnd = message == WM_QUIT ? nullptr : hwnd;
    msg->message = message;
    msg->wParam = wParam;
    msg->lParam = lParam;
}

ATOM RegisterClassExA(const WNDCLASSEXA* wc) {
    g_lastClass = *wc;
    CopyText(g_lastClassName, sizeof g_lastClassName, wc->lpszClassName);
    Log("RegisterClassExA");
    return g_win32.registerResult;
}

BOOL UnregisterClassA(LPCSTR name, HINSTANCE inst) {
    CopyText(g_lastClassName, sizeof g_lastClassName, name);
    Log("UnregisterClassA", 0, (intptr_t)inst);
    return TRUE;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR cls, LPCSTR title, DWORD style, int x, int y, int w,
                     int h, HWND parent, HMENU menu, HINSTANCE inst, void* param) {
    CopyText(g_lastTitle, sizeof g_lastTitle, title);
    CopyText(g_lastClassName, sizeof g_lastClassName, cls);
    // Twelve arguments do not fit seven slots. The strings go to the buffers above, and parent,
    // menu and creation data to a second entry directly after this one.
    Log("CreateWindowExA", (intptr_t)exStyle, (intptr_t)style, x, y, w, h, (intptr_t)inst);
    Log("CreateWindowExA+", (intptr_t)parent, (intptr_t)menu, (intptr_t)param);
    return g_win32.createResult;
}

BOOL ShowWindow(HWND hwnd, int cmd) {
    Log("ShowWindow", (intptr_t)hwnd, cmd);
    return TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
    Log("UpdateWindow", (intptr_t)hwnd);
    return TRUE;
}

LONG SetWindowLongA(HWND hwnd, int index, LONG v) {
    // Going through DWORD keeps a style with the top bit set, such as 0x80000000, from being
    // sign-extended in a wider intptr_t.
    Log("SetWindowLongA", (intptr_t)hwnd, index, (intptr_t)(DWORD)v);
    return 0;
}

BOOL SetWindowPos(HWND hwnd, HWND after, int x, int y, int w, int h, UINT flags) {
    Log("SetWindowPos", (intptr_t)hwnd, (intptr_t)after, x, y, w, h, flags);
    return TRUE;
}

LONG ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags) {
    // A null mode asks for the default display mode; the last real record then stays, and a logged
    // 0 shows the null.
    if (mode) g_lastMode = *mode;
    Log("ChangeDisplaySettingsA", (intptr_t)mode, (intptr_t)flags);
    return g_win32.displayChangeResult;
}

HICON LoadIconA(HINSTANCE inst, LPCSTR name) {
    Log("LoadIconA", (intptr_t)inst, (intptr_t)name);
    return (HICON)0x40;
}

HCURSOR LoadCursorA(HINSTANCE inst, LPCSTR name) {
    Log("LoadCursorA", (intptr_t)inst, (intptr_t)name);
    return (HCURSOR)0x41;
}

HGDIOBJ GetStockObject(int object) {
    Log("GetStockObject", object);
    return (HGDIOBJ)0x42;
}

BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT first, UINT last, UINT remove) {
    Log("PeekMessageA", (intptr_t)hwnd, first, last, remove);
    if (g_win32.queueNext >= g_win32.queueLength) {
        // A test that forgets its WM_QUIT ends here rather than spinning.
        memset(msg, 0, sizeof *msg);
        msg->message = WM_QUIT;
        // The value 99 tells this fallback from a quit the test queued.
        msg->wParam = 99;
        return TRUE;
    }
    const MSG& next = g_win32.queue[g_win32.queueNext++];
    // The entry is already consumed, so each queued 0 gives exactly one empty pass.
    if (next.message == 0) return FALSE;
    *msg = next;
    return TRUE;
}

BOOL TranslateMessage(const MSG* msg) {
    Log("TranslateMessage", (intptr_t)msg->message);
    return FALSE;
}

// The window procedure is not called, so queued messages exercise the loop alone.
LRESULT DispatchMessageA(const MSG* msg) {
    Log("DispatchMessageA", (intptr_t)msg->message);
    return 0;
}

LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    Log("DefWindowProcA", (intptr_t)hwnd, msg, (intptr_t)w, l);
    // A recognisable value shows whether a caller passed the default result on.
    return 0x5A5A;
}

// No WM_QUIT is queued here; the test has to add it.
void PostQuitMessage(int code) { Log("PostQuitMessage", code); }

HDC GetDC(HWND hwnd) {
    Log("GetDC", (intptr_t)hwnd);
    return g_win32.getDCResult;
}

int ReleaseDC(HWND hwnd, HDC hdc) {
    Log("ReleaseDC", (intptr_t)hwnd, (intptr_t)hdc);
    return 1;
}

int ChoosePixelFormat(HDC hdc, const PIXELFORMATDESCRIPTOR* pfd) {
    g_lastPixelFormat = *pfd;
    Log("ChoosePixelFormat", (intptr_t)hdc);
    return g_win32.chooseResult;
}

BOOL SetPixelFormat(HDC hdc, int format, const PIXELFORMATDESCRIPTOR* pfd) {
    Log("SetPixelFormat", (intptr_t)hdc, format, (intptr_t)pfd);
    // Format 0 is ChoosePixelFormat's failure value, so it fails here as well.
    return format != 0;
}

HGLRC wglCreateContext(HDC hdc) {
    Log("wglCreateContext", (intptr_t)hdc);
    return g_win32.createContextResult;
}

BOOL wglMakeCurrent(HDC hdc, HGLRC rc) {
    Log("wglMakeCurrent", (intptr_t)hdc, (intptr_t)rc);
    return rc != nullptr;
}

BOOL wglDeleteContext(HGLRC rc) {
    Log("wglDeleteContext", (intptr_t)rc);
    return TRUE;
}

PROC wglGetProcAddress(LPCSTR name) {
    Log("wglGetProcAddress", (intptr_t)name);
    if (strcmp(name, "wglSwapIntervalEXT") != 0) return nullptr;
    return g_win32.swapIntervalProc;
}
