// The plainest SDL2 program that shows a key press: a 640 x 480 OpenGL
// window (double-buffered, swap interval 0) that is black and turns white
// on a key press, black again on the next, and draws only then. From a key
// reaching the X server to its pixels changing is the floor that SDL, the X
// server and the renderer give any program's input to screen.
// Ends on a close request (or SIGTERM, which SDL turns into one) or Escape.
#include <GL/gl.h>
#include <SDL.h>

namespace {

const char kTitle[] = "bare input";

void Draw(SDL_Window* window, bool white) {
    float c = white ? 1.0f : 0.0f;
    glClearColor(c, c, c, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
}

}  // namespace

int main(int, char**) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow(kTitle, 0, 0, 640, 480, SDL_WINDOW_OPENGL);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) return 1;
    SDL_GL_SetSwapInterval(0);
    bool white = false;
    Draw(window, white);
    SDL_Event e;
    while (SDL_WaitEvent(&e)) {
        if (e.type == SDL_QUIT) break;
        if (e.type == SDL_KEYDOWN && !e.key.repeat) {
            if (e.key.keysym.sym == SDLK_ESCAPE) break;
            white = !white;
            Draw(window, white);
        } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) {
            Draw(window, white);
        }
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
