// The window's device context and its OpenGL rendering context, on SDL's
// OpenGL support (GLX). The device context is a token for the window; its one
// pixel format is the visual that the window was made with. The program
// makes one rendering context; so does the layer.
#include "context.h"

#include <string.h>

#include "swap_pacing.h"
#include "window_record.h"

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

}  // namespace

void LinuxPrepareVisual() {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
}

void LinuxDeleteContexts() {
    if (g_context) DeleteContext();
}

HDC GetDC(HWND hwnd) { return LinuxIsWindow(hwnd) ? WindowDeviceContext() : nullptr; }

int ReleaseDC(HWND hwnd, HDC hdc) { return LinuxIsWindow(hwnd) && IsWindowDeviceContext(hdc); }

// The window's visual is the closest to any RGBA request that SDL could
// find: double-buffered, with the largest colour and depth buffers offered.
int ChoosePixelFormat(HDC hdc, const PIXELFORMATDESCRIPTOR* pfd) {
    if (!IsWindowDeviceContext(hdc) || !pfd || !g_window.hasGl) return 0;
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
    if (!context) return nullptr;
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
