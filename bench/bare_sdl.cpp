// The plainest SDL2 program that opens the program's window and draws its
// first frame: the same title, a resizable 640 x 480 window at 0, 0 with a
// double-buffered OpenGL context, swap interval 0, and frames that clear to
// black, draw the red square where the program draws it and the first
// frame's three lines of text with the program's own text drawing (the
// first glBitmap costs the software renderer several milliseconds, so a
// frame without it would not be the same frame). It sets no hint and waits
// for nothing: start-up to its first red frame is the floor that SDL, the X
// server and the renderer give the program's own start-up.
// Ends on a close request (or SIGTERM, which SDL turns into one) or Escape.
#include <GL/gl.h>
#include <GL/glu.h>
#include <SDL.h>

#include "overlay.h"

namespace {

const char kTitle[] = "OpenGL - Quorlin 1.0    Velmardi";

void Project(int width, int height) {
    glViewport(0, 0, width, height);
    if (height == 0) return;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, (double)width / (double)height, 0.1, 100.0);
}

// The program's stimulus: a 2 x 2 square 12 units in front of the eye.
void DrawRedSquare() {
    glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glBegin(GL_QUADS);
    glVertex3f(-1.0f, -1.0f, -12.0f);
    glVertex3f(1.0f, -1.0f, -12.0f);
    glVertex3f(1.0f, 1.0f, -12.0f);
    glVertex3f(-1.0f, 1.0f, -12.0f);
    glEnd();
}

// The text of the program's first frame: mode 0 waiting, no rate yet.
void DrawFirstFrameText(int width, int height) {
    const int kTextFont = 4;
    BeginOverlay(width, height);
    glColor3f(1.0f, 1.0f, 1.0f);
    DrawString(10.0f, 20.0f, kTextFont, "mode0");
    DrawString(10.0f, 40.0f, kTextFont, "fps:0.000");
    DrawString(220.0f, 120.0f, kTextFont, "              WAIT");
    EndOverlay();
}

}  // namespace

int main(int, char**) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_Window* window =
        SDL_CreateWindow(kTitle, 0, 0, 640, 480, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
    if (!window) return 1;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) return 1;
    SDL_GL_SetSwapInterval(0);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    int width = 640, height = 480;
    SDL_GL_GetDrawableSize(window, &width, &height);
    Project(width, height);

    for (;;) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            bool escape = event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE;
            if (event.type == SDL_QUIT || escape) {
                SDL_GL_DeleteContext(context);
                SDL_DestroyWindow(window);
                SDL_Quit();
                return 0;
            }
            if (event.type == SDL_WINDOWEVENT &&
                event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                width = event.window.data1;
                height = event.window.data2;
                Project(width, height);
            }
        }
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        DrawRedSquare();
        DrawFirstFrameText(width, height);
        SDL_GL_SwapWindow(window);
    }
}
