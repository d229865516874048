// OpenGL's library as on a display that offers no double-buffered visual,
// for SDL to load in its place (SDL_OPENGL_LIBRARY). It stands on the real
// libGL.so.1, through which every call resolves, but it leaves out of what
// it offers every double-buffered visual and frame buffer configuration:
// in glXChooseVisual and glXChooseFBConfig, and in glXGetProcAddress(ARB),
// which is how SDL finds the two.
#include <GL/glx.h>
#include <dlfcn.h>
#include <string.h>

namespace {

// The real library's function of that name.
void* Real(const char* name) {
    static void* library = dlopen("libGL.so.1", RTLD_NOW | RTLD_LOCAL);
    return library ? dlsym(library, name) : nullptr;
}

// What cannot be asked counts as double-buffered, and is left out too.
bool IsDoubleBuffered(Display* display, XVisualInfo* visual) {
    int doubleBuffered = 0;
    return glXGetConfig(display, visual, GLX_DOUBLEBUFFER, &doubleBuffered) != 0 || doubleBuffered;
}

bool IsDoubleBuffered(Display* display, GLXFBConfig config) {
    int doubleBuffered = 0;
    return glXGetFBConfigAttrib(display, config, GLX_DOUBLEBUFFER, &doubleBuffered) != Success ||
           doubleBuffered;
}

// Handed out by address from here, not by symbol: a glXChooseVisual of
// the process's own (libGLX, say) would take the symbol's place.
XVisualInfo* ChooseVisual(Display* display, int screen, int* attributes) {
    auto choose = (XVisualInfo * (*)(Display*, int, int*)) Real("glXChooseVisual");
    XVisualInfo* visual = choose ? choose(display, screen, attributes) : nullptr;
    if (visual && IsDoubleBuffered(display, visual)) {
        XFree(visual);
        visual = nullptr;
    }
    return visual;
}

GLXFBConfig* ChooseFBConfig(Display* display, int screen, const int* attributes, int* count) {
    auto choose = (GLXFBConfig * (*)(Display*, int, const int*, int*)) Real("glXChooseFBConfig");
    int found = 0;
    GLXFBConfig* configs = choose ? choose(display, screen, attributes, &found) : nullptr;
    int kept = 0;
    for (int i = 0; configs && i < found; i++) {
        if (!IsDoubleBuffered(display, configs[i])) configs[kept++] = configs[i];
    }
    if (configs && kept == 0) {
        XFree(configs);
        configs = nullptr;
    }
    if (count) *count = kept;
    return configs;
}

__GLXextFuncPtr GetProcAddress(const GLubyte* name) {
    const char* n = (const char*)name;
    if (n && strcmp(n, "glXChooseVisual") == 0) return (__GLXextFuncPtr)ChooseVisual;
    if (n && strcmp(n, "glXChooseFBConfig") == 0) return (__GLXextFuncPtr)ChooseFBConfig;
    auto get = (__GLXextFuncPtr(*)(const GLubyte*))Real("glXGetProcAddressARB");
    return get ? get(name) : nullptr;
}

}  // namespace

extern "C" {

XVisualInfo* glXChooseVisual(Display* display, int screen, int* attributes) {
    return ChooseVisual(display, screen, attributes);
}

GLXFBConfig* glXChooseFBConfig(Display* display, int screen, const int* attributes, int* count) {
    return ChooseFBConfig(display, screen, attributes, count);
}

__GLXextFuncPtr glXGetProcAddressARB(const GLubyte* name) { return GetProcAddress(name); }

__GLXextFuncPtr glXGetProcAddress(const GLubyte* name) { return GetProcAddress(name); }

}  // extern "C"
