// The window's device context and its OpenGL rendering context, on SDL's
// OpenGL support (GLX). The device context is a token for the window; its one
// pixel format is the visual that the window was made with. The program
// makes one rendering context; so does the layer.
#include "context.h"

#include <X11/Xlib.h>
#include <string.h>

#include "display_refusal.h"
#include "swap_pacing.h"
#include "window_record.h"
#include "x11_window.h"

namespace {

const int kOnlyPixelFormat = 1;

char g_deviceContextToken;          // the window's device context points here
SDL_GLContext g_context = nullptr;  // the rendering context's handle points here

HDC WindowDeviceContext() { return g_window.sdl ? (HDC)&g_deviceContextToken : nullptr; }

bool IsWindowDeviceContext(HDC hdc) { return hdc && hdc == WindowDeviceContext(); }

bool IsContext(HGLRC rc) { return g_context && rc == (HGLRC)&g_context; }

// SDL unbinds a context that is current before it deletes it.
void DeleteContext() {
    LinuxStopSwapPacing();
    SDL_GL_DeleteContext(g_context);
    g_context = nullptr;
}

// wglSwapIntervalEXT, as the extension has it: paced by the driver or by
// the layer (swap_pacing.h).
BOOL SwapIntervalEXT(int interval) { return LinuxSetSwapInterval(interval) ? TRUE : FALSE; }

// Whether the current context's swap interval can be set, learnt afresh.
bool SwapControlOffered() {
    LinuxStartSwapPacing(g_window.sdl);
    return LinuxSwapIntervalOffered();
}

// OpenGL's library as the layer loaded it for the window (SDL counts its
// loads), and whether an X error came of that.
bool g_libraryLoaded = false;
bool g_loadingFailedOnServer = false;
bool g_noContextTold = false;

int OnLoadingError(Display*, XErrorEvent*) {
    g_loadingFailedOnServer = true;
    return 0;
}

bool ServerHasGlx() {
    Display* display = nullptr;
    int opcode = 0, event = 0, error = 0;
    return LinuxX11WindowOf(g_window.sdl, &display, nullptr) && display &&
           XQueryExtension(display, "GLX", &opcode, &event, &error);
}

// Once per process: the window stays, as on Windows, and draws nothing.
void TellNoContext(const char* why, const char* detail) {
    if (g_noContextTold) return;
    g_noContextTold = true;
    LinuxReportNoContext(why, detail);
}

}  // namespace

// SDL loads OpenGL at the first window made for it, and makes a context
// there to learn GLX's extensions. It is loaded here instead, for two
// reasons. A driver that does not load leaves Mesa to ask the server for an
// indirect context, which servers refuse: that X error is the library's
// failure, not the end of the process. And what the driver's loader writes
// to stderr is kept, to become part of the one line should no context come
// of it.
void LinuxPrepareVisual() {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    if (g_libraryLoaded) return;
    LinuxCatchStderr();
    g_loadingFailedOnServer = false;
    // Every request of the load makes a round trip or is followed by one
    // inside SDL: its errors have come in when the call returns.
    XErrorHandler before = XSetErrorHandler(OnLoadingError);
    g_libraryLoaded = SDL_GL_LoadLibrary(nullptr) == 0;
    XSetErrorHandler(before);
    LinuxSetStderrAside();
}

void LinuxDeleteContexts() {
    if (g_context) DeleteContext();
    if (g_libraryLoaded) SDL_GL_UnloadLibrary();
    g_libraryLoaded = false;
}

HDC GetDC(HWND hwnd) { return LinuxIsWindow(hwnd) ? WindowDeviceContext() : nullptr; }

int ReleaseDC(HWND hwnd, HDC hdc) { return LinuxIsWindow(hwnd) && IsWindowDeviceContext(hdc); }

// The window's visual is the closest to any RGBA request that SDL could
// find: double-buffered, with the largest colour and depth buffers offered.
int ChoosePixelFormat(HDC hdc, const PIXELFORMATDESCRIPTOR* pfd) {
    if (!IsWindowDeviceContext(hdc) || !pfd) return 0;
    if (!g_window.hasGl) {
        if (!ServerHasGlx()) {
            TellNoContext("the X server has no GLX extension", "");
        } else if (!g_libraryLoaded) {
            TellNoContext("OpenGL's library could not be loaded", SDL_GetError());
        } else {
            TellNoContext("no double-buffered visual", "");
        }
        return 0;
    }
    if (pfd->iPixelType != PFD_TYPE_RGBA) return 0;
    return kOnlyPixelFormat;
}

BOOL SetPixelFormat(HDC hdc, int format, const PIXELFORMATDESCRIPTOR*) {
    if (!IsWindowDeviceContext(hdc) || !g_window.hasGl || format != kOnlyPixelFormat) return FALSE;
    if (g_window.pixelFormatSet) return FALSE;  // once per window
    g_window.pixelFormatSet = true;
    return TRUE;
}

BOOL SwapBuffers(HDC hdc) {
    if (!IsWindowDeviceContext(hdc) || !g_window.pixelFormatSet || g_window.destroyedElsewhere)
        return FALSE;
    // Without the window's context current there is nothing to present.
    if (SDL_GL_GetCurrentWindow() != g_window.sdl || !SDL_GL_GetCurrentContext()) return FALSE;
    SDL_GL_SwapWindow(g_window.sdl);
    LinuxPaceSwap();
    return TRUE;
}

HGLRC wglCreateContext(HDC hdc) {
    if (!IsWindowDeviceContext(hdc) || !g_window.pixelFormatSet || g_context) return nullptr;
    // Version 1.x with no profile: a legacy context, which is the
    // compatibility profile.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, 0);
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    // SDL makes a new context current; this call must not, so the binding
    // before it comes back.
    SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext previous = SDL_GL_GetCurrentContext();
    SDL_GLContext context = SDL_GL_CreateContext(g_window.sdl);
    SDL_GL_MakeCurrent(previous ? previousWindow : nullptr, previous);
    if (!context) {
        TellNoContext(g_loadingFailedOnServer ? "no OpenGL driver could be loaded"
                                              : "the OpenGL driver made none",
                      SDL_GetError());
        return nullptr;
    }
    LinuxReleaseStderr();  // what the driver said on the way
    g_context = context;
    return (HGLRC)&g_context;
}

BOOL wglMakeCurrent(HDC hdc, HGLRC rc) {
    if (!rc) {
        if (SDL_GL_GetCurrentContext()) SDL_GL_MakeCurrent(nullptr, nullptr);
        return TRUE;
    }
    if (!IsContext(rc) || !IsWindowDeviceContext(hdc) || !g_window.pixelFormatSet) return FALSE;
    return SDL_GL_MakeCurrent(g_window.sdl, g_context) == 0 ? TRUE : FALSE;
}

BOOL wglDeleteContext(HGLRC rc) {
    if (!IsContext(rc)) return FALSE;
    DeleteContext();
    return TRUE;
}

// Entry points exist only for the context that is current.
PROC wglGetProcAddress(LPCSTR name) {
    if (!name || !SDL_GL_GetCurrentContext()) return nullptr;
    if (strcmp(name, "wglSwapIntervalEXT") == 0) {
        return SwapControlOffered() ? (PROC)SwapIntervalEXT : nullptr;
    }
    if (strncmp(name, "wgl", 3) == 0) return nullptr;  // no other window-system extension
    return (PROC)SDL_GL_GetProcAddress(name);
}
