#include "gl_window.h"

#include <SDL.h>
#include <stdlib.h>

namespace {

SDL_Window* g_testWindow = nullptr;
SDL_GLContext g_testContext = nullptr;
int g_testWidth = 0;
int g_testHeight = 0;

void ClearAll() {
    glViewport(0, 0, g_testWidth, g_testHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Video comes up once and stays up until the process ends: its X connection
// is then never the display's last one between two windows. A server without
// -noreset resets when its last client leaves, and a connection made during
// the reset fails ("x11 not available").
bool StartVideoOnce() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    atexit([] { SDL_QuitSubSystem(SDL_INIT_VIDEO); });
    return true;
}

}  // namespace

bool OpenGlWindow(int width, int height) {
    if (!StartVideoOnce()) {
        ADD_FAILURE() << "SDL video: " << SDL_GetError();
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    g_testWindow =
        SDL_CreateWindow("gl test", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!g_testWindow) {
        ADD_FAILURE() << "window: " << SDL_GetError();
        return false;
    }
    g_testContext = SDL_GL_CreateContext(g_testWindow);
    if (!g_testContext) {
        ADD_FAILURE() << "context: " << SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(g_testWindow, g_testContext);
    g_testWidth = width;
    g_testHeight = height;
    glReadBuffer(GL_BACK);
    glDrawBuffer(GL_BACK);
    ClearAll();
    return true;
}

void ResizeGlWindow(int width, int height) {
    // A fresh window of the new size: a resize that the server has not yet
    // carried out would leave the back buffer at the old size.
    CloseGlWindow();
    OpenGlWindow(width, height);
}

void CloseGlWindow() {
    if (g_testContext) {
        SDL_GL_MakeCurrent(g_testWindow, nullptr);
        SDL_GL_DeleteContext(g_testContext);
        g_testContext = nullptr;
    }
    if (g_testWindow) {
        SDL_DestroyWindow(g_testWindow);
        g_testWindow = nullptr;
    }
}

Rgb PixelAt(int x, int yFromTop) {
    unsigned char px[4] = {0, 0, 0, 0};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, g_testHeight - 1 - yFromTop, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, px);
    return Rgb{px[0], px[1], px[2]};
}

void ReadBackBuffer(unsigned char* rgb) {
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    for (int row = 0; row < g_testHeight; ++row) {
        glReadPixels(0, g_testHeight - 1 - row, g_testWidth, 1, GL_RGB, GL_UNSIGNED_BYTE,
                     rgb + (size_t)row * (size_t)g_testWidth * 3);
    }
}
