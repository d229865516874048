#include "render_context.h"

#include <string.h>

#include "shared.h"
#include "stimulus.h"

SwapIntervalProc g_pfnSwapInterval = nullptr;

void InitRenderContext() {
    PIXELFORMATDESCRIPTOR request;
    memset(&request, 0, sizeof request);
    request.nSize = sizeof request;
    request.nVersion = 1;
    request.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    request.iPixelType = PFD_TYPE_RGBA;
    request.cColorBits = 16;
    request.cDepthBits = 16;

    // Each step runs whatever the previous achieved: a failure leaves the
    // later handles null and the OpenGL calls without effect.
    g_hDC = GetDC(g_hWnd);
    int format = ChoosePixelFormat(g_hDC, &request);
    SetPixelFormat(g_hDC, format, &request);
    g_hRC = wglCreateContext(g_hDC);
    wglMakeCurrent(g_hDC, g_hRC);
    // Extension entry points can be looked up only with a context current.
    // Through the generic function type: the entry point's own type is the
    // extension's, not the one the look-up is declared with.
    typedef void (*AnyProc)(void);
    g_pfnSwapInterval = (SwapIntervalProc)(AnyProc)wglGetProcAddress("wglSwapIntervalEXT");
    SetSwapInterval(0);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    // No texture image is ever given: the incomplete default texture draws
    // as if texturing were off.
    glEnable(GL_TEXTURE_2D);
    SetProjection(g_width, g_height);
}

void ReleaseRenderContext() {
    if (g_hRC) {
        wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(g_hRC);
        g_hRC = nullptr;
    }
    if (g_hDC) {
        ReleaseDC(g_hWnd, g_hDC);
        g_hDC = nullptr;
    }
}

void SetSwapInterval(int interval) {
    if (g_pfnSwapInterval) g_pfnSwapInterval(interval);
}
