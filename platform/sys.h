// sys.h: the whole non-portable surface of the program.
//
// Every Win32, WGL and winmm name the program uses reaches it through this
// header. On Windows it is the system's own headers. Elsewhere the same names
// are declared here and implemented by the platform layer in platform/linux/
// (on SDL2); each call carries the one-line contract that the program relies
// on. OpenGL 1.1 and GLU come from the system's <GL/gl.h> and <GL/glu.h> on
// both platforms.
#pragma once

#if defined(_WIN32)

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
// windows.h comes first: the others rely on its types.
#include <windows.h>

#include <mmsystem.h>

#include <GL/gl.h>
#include <GL/glu.h>

#else  // the platform layer's own stand-ins

#include <GL/gl.h>
#include <GL/glu.h>
#include <stdint.h>

#define WINAPI
#define CALLBACK

// ---- Basic types, sized as 64-bit Windows sizes them ----------------------
typedef int BOOL;
typedef unsigned char BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef unsigned int UINT;
typedef uint16_t ATOM;
typedef int32_t HRESULT;
typedef uint32_t MMRESULT;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef const char* LPCSTR;
typedef char* LPSTR;

#define TRUE 1
#define FALSE 0

// Opaque handles: distinct pointer types, null when nothing is held.
#define QUORLIN_HANDLE(name) \
    struct name##__;         \
    typedef struct name##__* name
QUORLIN_HANDLE(HWND);
QUORLIN_HANDLE(HDC);
QUORLIN_HANDLE(HGLRC);
QUORLIN_HANDLE(HINSTANCE);
QUORLIN_HANDLE(HICON);
QUORLIN_HANDLE(HCURSOR);
QUORLIN_HANDLE(HBRUSH);
QUORLIN_HANDLE(HMENU);
#undef QUORLIN_HANDLE
typedef void* HGDIOBJ;

typedef LRESULT (*WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef void (*PROC)(void);

#define LOWORD(l) ((WORD)(((uintptr_t)(l)) & 0xFFFF))
#define HIWORD(l) ((WORD)((((uintptr_t)(l)) >> 16) & 0xFFFF))
#define MAKELPARAM(lo, hi) ((LPARAM)(DWORD)(((WORD)(lo)) | (((DWORD)(WORD)(hi)) << 16)))
#define MAKEINTRESOURCEA(i) ((LPCSTR)(uintptr_t)(WORD)(i))

#define E_FAIL ((HRESULT)0x80004005)

// ---- Window class and window ----------------------------------------------
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_OWNDC 0x0020

#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP ((LONG)0x80000000)
#define WS_VISIBLE 0x10000000L
#define WS_CAPTION 0x00C00000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_OVERLAPPEDWINDOW \
    (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)

#define GWL_STYLE (-16)
#define HWND_TOP ((HWND)0)
#define SWP_FRAMECHANGED 0x0020
#define SW_SHOWDEFAULT 10
#define IDC_ARROW MAKEINTRESOURCEA(32512)
#define BLACK_BRUSH 4

typedef struct tagWNDCLASSEXA {
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
    HICON hIconSm;
} WNDCLASSEXA;

typedef struct tagPOINT {
    LONG x;
    LONG y;
} POINT;

typedef struct tagMSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
} MSG;

// ---- Messages and keys ------------------------------------------------------
#define WM_DESTROY 0x0002
#define WM_SIZE 0x0005
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202

#define PM_REMOVE 0x0001

#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_SNAPSHOT 0x2C
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_LWIN 0x5B
#define VK_RWIN 0x5C
#define VK_APPS 0x5D
#define VK_NUMPAD0 0x60
#define VK_MULTIPLY 0x6A
#define VK_ADD 0x6B
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL 0x6E
#define VK_DIVIDE 0x6F
#define VK_F1 0x70
#define VK_F4 0x73
#define VK_F10 0x79
#define VK_F24 0x87
#define VK_NUMLOCK 0x90
#define VK_SCROLL 0x91
#define VK_OEM_1 0xBA
#define VK_OEM_PLUS 0xBB
#define VK_OEM_COMMA 0xBC
#define VK_OEM_MINUS 0xBD
#define VK_OEM_PERIOD 0xBE
#define VK_OEM_2 0xBF
#define VK_OEM_3 0xC0
#define VK_OEM_4 0xDB
#define VK_OEM_5 0xDC
#define VK_OEM_6 0xDD
#define VK_OEM_7 0xDE

// ---- Display mode -----------------------------------------------------------
#define CCHDEVICENAME 32
#define CCHFORMNAME 32
#define DM_BITSPERPEL 0x00040000L
#define DM_PELSWIDTH 0x00080000L
#define DM_PELSHEIGHT 0x00100000L
#define CDS_FULLSCREEN 0x00000004
#define DISP_CHANGE_SUCCESSFUL 0
#define DISP_CHANGE_FAILED (-1)
#define DISP_CHANGE_BADMODE (-2)

// The display-mode record in its 148-byte layout (no panning fields).
typedef struct _devicemodeA {
    BYTE dmDeviceName[CCHDEVICENAME];
    WORD dmSpecVersion;
    WORD dmDriverVersion;
    WORD dmSize;
    WORD dmDriverExtra;
    DWORD dmFields;
    LONG dmPositionX;  // the display-orientation union, flattened
    LONG dmPositionY;
    DWORD dmDisplayOrientation;
    DWORD dmDisplayFixedOutput;
    short dmColor;
    short dmDuplex;
    short dmYResolution;
    short dmTTOption;
    short dmCollate;
    BYTE dmFormName[CCHFORMNAME];
    WORD dmLogPixels;
    DWORD dmBitsPerPel;
    DWORD dmPelsWidth;
    DWORD dmPelsHeight;
    DWORD dmDisplayFlags;
    DWORD dmDisplayFrequency;
    DWORD dmICMMethod;
    DWORD dmICMIntent;
    DWORD dmMediaType;
    DWORD dmDitherType;
    DWORD dmReserved1;
    DWORD dmReserved2;
} DEVMODEA;

// ---- Pixel format -----------------------------------------------------------
#define PFD_DOUBLEBUFFER 0x00000001
#define PFD_DRAW_TO_WINDOW 0x00000004
#define PFD_SUPPORT_OPENGL 0x00000020
#define PFD_TYPE_RGBA 0
#define PFD_MAIN_PLANE 0

typedef struct tagPIXELFORMATDESCRIPTOR {
    WORD nSize;
    WORD nVersion;
    DWORD dwFlags;
    BYTE iPixelType;
    BYTE cColorBits;
    BYTE cRedBits;
    BYTE cRedShift;
    BYTE cGreenBits;
    BYTE cGreenShift;
    BYTE cBlueBits;
    BYTE cBlueShift;
    BYTE cAlphaBits;
    BYTE cAlphaShift;
    BYTE cAccumBits;
    BYTE cAccumRedBits;
    BYTE cAccumGreenBits;
    BYTE cAccumBlueBits;
    BYTE cAccumAlphaBits;
    BYTE cDepthBits;
    BYTE cStencilBits;
    BYTE cAuxBuffers;
    BYTE iLayerType;
    BYTE bReserved;
    DWORD dwLayerMask;
    DWORD dwVisibleMask;
    DWORD dwDamageMask;
} PIXELFORMATDESCRIPTOR;

// ---- Multimedia: clock and joystick -----------------------------------------
#define TIMERR_NOERROR 0
#define JOYERR_NOERROR 0
#define JOYERR_PARMS 165
#define JOYERR_UNPLUGGED 167
#define JOYSTICKID1 0
#define JOY_RETURNX 0x00000001
#define JOY_RETURNY 0x00000002
#define JOY_RETURNBUTTONS 0x00000080

typedef struct joyinfoex_tag {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwXpos;
    DWORD dwYpos;
    DWORD dwZpos;
    DWORD dwRpos;
    DWORD dwUpos;
    DWORD dwVpos;
    DWORD dwButtons;
    DWORD dwButtonNumber;
    DWORD dwPOV;
    DWORD dwReserved1;
    DWORD dwReserved2;
} JOYINFOEX;

// ---- The calls: each with the contract the program relies on ---------------

// Clock (platform/linux/clock.cpp).
// Milliseconds since system start, modulo 2^32.
DWORD timeGetTime(void);
// The clock is 1 ms exact already: both are no-ops answering TIMERR_NOERROR.
MMRESULT timeBeginPeriod(UINT ms);
MMRESULT timeEndPeriod(UINT ms);

// Joystick (platform/linux/joystick.cpp).
// 0 with X, Y on 0..65535 and buttons (bit n-1: button n) of joystick id; else JOYERR_*.
MMRESULT joyGetPosEx(UINT id, JOYINFOEX* info);

// Window class and window (platform/linux/window_create.cpp).
// The class's atom; 0 for a name already registered or no procedure.
ATOM RegisterClassExA(const WNDCLASSEXA* wc);
// Forgets the class.
BOOL UnregisterClassA(LPCSTR name, HINSTANCE inst);
// The window with outer size w x h at x, y; WM_SIZE reaches the procedure inside; null: none.
HWND CreateWindowExA(DWORD exStyle, LPCSTR cls, LPCSTR title, DWORD style, int x, int y, int w,
                     int h, HWND parent, HMENU menu, HINSTANCE inst, void* param);
// Shows the window; size events reach the procedure inside.
BOOL ShowWindow(HWND hwnd, int cmd);
// First paint: the frames paint the window, so nothing more.
BOOL UpdateWindow(HWND hwnd);

// The window's style and rectangle (platform/linux/window_place.cpp).
// GWL_STYLE: bordered, resizable window or borderless popup; returns the previous style.
LONG SetWindowLongA(HWND hwnd, int index, LONG v);
// Moves and sizes (outer size) and raises; a client change reaches the procedure as WM_SIZE.
BOOL SetWindowPos(HWND hwnd, HWND after, int x, int y, int w, int h, UINT flags);

// The display mode (platform/linux/display_mode.cpp).
// With a mode: that mode, temporarily, or DISP_CHANGE_BADMODE; null: back to the desktop mode.
LONG ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags);

// The module's resources (platform/linux/instance.cpp).
// Resource 107: the application icon.
HICON LoadIconA(HINSTANCE inst, LPCSTR name);
// IDC_ARROW: the standard arrow.
HCURSOR LoadCursorA(HINSTANCE inst, LPCSTR name);
// BLACK_BRUSH: the client is erased to black.
HGDIOBJ GetStockObject(int object);

// Messages (platform/linux/messages.cpp).
// Takes the next message into msg without waiting; FALSE when the queue is empty.
BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT first, UINT last, UINT remove);
// Key-to-character translation: the program needs no character messages.
BOOL TranslateMessage(const MSG* msg);
// Calls the procedure of the message's window; a message with no window goes nowhere.
LRESULT DispatchMessageA(const MSG* msg);
// Default handling of a message the procedure does not handle.
LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM w, LPARAM l);
// A later PeekMessageA, once the queue is empty, yields WM_QUIT with wParam code.
void PostQuitMessage(int code);

// Device and rendering context (platform/linux/context.cpp).
// The window's one device context.
HDC GetDC(HWND hwnd);
// Gives it back.
int ReleaseDC(HWND hwnd, HDC hdc);
// The closest double-buffered RGBA format with depth the window offers; 0 if none.
int ChoosePixelFormat(HDC hdc, const PIXELFORMATDESCRIPTOR* pfd);
// Sets the chosen format; FALSE for format 0.
BOOL SetPixelFormat(HDC hdc, int format, const PIXELFORMATDESCRIPTOR* pfd);
// Presents the back buffer; nothing without a rendering context.
BOOL SwapBuffers(HDC hdc);
// A compatibility context, not yet current; null if none can be had.
HGLRC wglCreateContext(HDC hdc);
// Makes rc current on this thread, or none with nulls.
BOOL wglMakeCurrent(HDC hdc, HGLRC rc);
// Destroys rc.
BOOL wglDeleteContext(HGLRC rc);
// "wglSwapIntervalEXT": a BOOL (*)(int) setting the swap interval, or null if not offered.
PROC wglGetProcAddress(LPCSTR name);

// The entry point: the program defines it; platform/linux/main.cpp calls it.
int WinMain(HINSTANCE inst, HINSTANCE prev, LPSTR cmdLine, int show);

#endif  // _WIN32
