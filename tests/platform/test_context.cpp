// The device context, pixel format and rendering context: their life cycle
// as the program runs it, the swap interval, presenting, OpenGL calls with no
// context current, and a display without OpenGL.
#include "layer_harness.h"
#include "swap_pacing.h"

// Two GLX calls; their header's X11 macros would clash with the test
// framework's names.
extern "C" {
typedef struct _XDisplay Display;
Display* glXGetCurrentDisplay(void);
const char* glXQueryExtensionsString(Display* display, int screen);
}

namespace {

typedef BOOL (*SwapIntervalProc)(int interval);

PIXELFORMATDESCRIPTOR ProgramRequest() {
    PIXELFORMATDESCRIPTOR request;
    memset(&request, 0, sizeof request);
    request.nSize = sizeof request;
    request.nVersion = 1;
    request.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    request.iPixelType = PFD_TYPE_RGBA;
    request.cColorBits = 16;
    request.cDepthBits = 16;
    return request;
}

bool SomeContextCurrent() { return glGetString(GL_VERSION) != nullptr; }

// Whether the current context's GLX driver can set a swap interval.
bool GlxOffersSwapControl() {
    Display* display = glXGetCurrentDisplay();
    // Xvfb has the one screen.
    const char* extensions = display ? glXQueryExtensionsString(display, 0) : "";
    return strstr(extensions, "GLX_EXT_swap_control") ||
           strstr(extensions, "GLX_MESA_swap_control") ||
           strstr(extensions, "GLX_SGI_swap_control");
}

// The colour that the X server shows at x, y of the window titled `title`
// (ImageMagick reads it back), as "#RRGGBB".
std::string ShownColour(const std::string& title, int x, int y) {
    std::string text = ToolOutput({"import", "-window", title, "-crop",
                                   "1x1+" + std::to_string(x) + "+" + std::to_string(y), "+repage",
                                   "-depth", "8", "txt:-"});
    size_t at = text.find('#', text.find('\n'));
    return at == std::string::npos ? text : text.substr(at, 7);
}

class Context : public LayerTest {
  protected:
    // The window, its device context and its pixel format, as the program
    // gets them.
    HDC Prepare(int x = 0, int y = 0, int width = 640, int height = 480) {
        HWND hwnd = Create(kWindowedStyle, x, y, width, height);
        if (!hwnd) return nullptr;
        PIXELFORMATDESCRIPTOR request = ProgramRequest();
        HDC hdc = GetDC(hwnd);
        int format = ChoosePixelFormat(hdc, &request);
        EXPECT_NE(format, 0);
        EXPECT_TRUE(SetPixelFormat(hdc, format, &request));
        return hdc;
    }
};

TEST_F(Context, LifeCycleAsTheProgramRunsIt) {
    HWND hwnd = Create();
    ASSERT_NE(hwnd, nullptr);
    HDC hdc = GetDC(hwnd);
    ASSERT_NE(hdc, nullptr);
    EXPECT_EQ(GetDC(hwnd), hdc) << "the window's one device context";
    PIXELFORMATDESCRIPTOR request = ProgramRequest();
    int format = ChoosePixelFormat(hdc, &request);
    ASSERT_NE(format, 0);
    EXPECT_TRUE(SetPixelFormat(hdc, format, &request));
    EXPECT_FALSE(SetPixelFormat(hdc, format, &request)) << "once per window";

    HGLRC rc = wglCreateContext(hdc);
    ASSERT_NE(rc, nullptr);
    EXPECT_FALSE(SomeContextCurrent()) << "made, not yet current";
    EXPECT_EQ(wglGetProcAddress("wglSwapIntervalEXT"), nullptr) << "nothing current to ask";
    EXPECT_EQ(wglGetProcAddress("glActiveTextureARB"), nullptr);

    ASSERT_TRUE(wglMakeCurrent(hdc, rc));
    ASSERT_TRUE(SomeContextCurrent());
    GLboolean doubleBuffered = GL_FALSE;
    GLint red = 0, green = 0, blue = 0, depth = 0, indexMode = 1;
    glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
    glGetIntegerv(GL_RED_BITS, &red);
    glGetIntegerv(GL_GREEN_BITS, &green);
    glGetIntegerv(GL_BLUE_BITS, &blue);
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    glGetIntegerv(GL_INDEX_MODE, &indexMode);
    EXPECT_TRUE(doubleBuffered);
    EXPECT_GE(red + green + blue, 16) << "at least the 16 colour bits asked for";
    EXPECT_GE(depth, 16);
    EXPECT_EQ(indexMode, 0) << "RGBA";
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 640) << "the window's size when first made current";
    EXPECT_EQ(viewport[3], 480);

    // Mesa offers swap control through some of its GLX drivers (zink) and
    // not through others (llvmpipe on drisw, what LIBGL_ALWAYS_SOFTWARE
    // gives); there the layer waits for the retraces that the server reports
    // (the Present extension, which the test's Xvfb has).
    SwapIntervalProc setInterval = (SwapIntervalProc)wglGetProcAddress("wglSwapIntervalEXT");
    ASSERT_NE(setInterval, nullptr) << "the driver or the server paces the swaps";
    EXPECT_TRUE(setInterval(1));
    if (GlxOffersSwapControl()) {
        EXPECT_EQ(SDL_GL_GetSwapInterval(), 1);
        EXPECT_EQ(LinuxCurrentPacing(), kPacingDriver) << "until the driver is found out";
    } else {
        EXPECT_EQ(LinuxCurrentPacing(), kPacingLayer);
    }
    EXPECT_TRUE(SwapBuffers(hdc)) << "a paced swap";
    EXPECT_FALSE(setInterval(2)) << "only 0 and 1";
    EXPECT_TRUE(setInterval(0));
    EXPECT_EQ(LinuxCurrentPacing(), kPacingNone);
    if (GlxOffersSwapControl()) {
        EXPECT_EQ(SDL_GL_GetSwapInterval(), 0);
    }
    EXPECT_EQ(wglGetProcAddress("wglGetSwapIntervalEXT"), nullptr) << "the program asks for none";
    EXPECT_NE(wglGetProcAddress("glActiveTextureARB"), nullptr) << "an OpenGL extension's";
    EXPECT_EQ(wglGetProcAddress("wglNoSuchEXT"), nullptr);
    EXPECT_EQ(wglGetProcAddress(nullptr), nullptr);

    EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
    EXPECT_FALSE(SomeContextCurrent());
    EXPECT_TRUE(wglDeleteContext(rc));
    EXPECT_FALSE(wglDeleteContext(rc)) << "already deleted";
    EXPECT_FALSE(wglMakeCurrent(hdc, rc));
    EXPECT_EQ(ReleaseDC(hwnd, hdc), 1);
}

// The program makes one rendering context: a second is refused, and the
// refusal leaves the current binding alone.
TEST_F(Context, OneContextAndCreatingLeavesTheBindingAlone) {
    HDC hdc = Prepare();
    ASSERT_NE(hdc, nullptr);
    HGLRC first = wglCreateContext(hdc);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(wglMakeCurrent(hdc, first));
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);  // marks the context

    EXPECT_EQ(wglCreateContext(hdc), nullptr);
    GLfloat clear[4] = {0, 0, 0, 0};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_FLOAT_EQ(clear[0], 0.25f) << "still current";

    EXPECT_TRUE(wglDeleteContext(first));
    EXPECT_FALSE(SomeContextCurrent()) << "deleting the current one unbinds it";
    HGLRC again = wglCreateContext(hdc);
    ASSERT_NE(again, nullptr) << "room again once it is gone";
    EXPECT_FALSE(SomeContextCurrent()) << "made, not current";
    ASSERT_TRUE(wglMakeCurrent(hdc, again));
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_FLOAT_EQ(clear[0], 0.0f) << "a new context with its own state";
    EXPECT_TRUE(wglDeleteContext(again));
}

TEST_F(Context, CallsWithNoContextCurrentHaveNoEffect) {
    // Before any context exists, as in the size events of the creation.
    ASSERT_NE(Create(), nullptr);
    glViewport(0, 0, 10, 10);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, 4.0 / 3.0, 0.1, 100.0);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    EXPECT_FALSE(SomeContextCurrent());
    LinuxShutdownVideo();

    HDC hdc = Prepare();
    ASSERT_NE(hdc, nullptr);
    HGLRC rc = wglCreateContext(hdc);
    ASSERT_TRUE(wglMakeCurrent(hdc, rc));
    glViewport(1, 2, 30, 40);
    glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
    wglMakeCurrent(nullptr, nullptr);
    glViewport(5, 6, 70, 80);  // while unbound
    glClearColor(1, 0, 0, 1);
    ASSERT_TRUE(wglMakeCurrent(hdc, rc));
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 1);
    EXPECT_EQ(viewport[2], 30);
    GLfloat clear[4] = {0, 0, 0, 0};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_FLOAT_EQ(clear[0], 0.5f);
    wglMakeCurrent(nullptr, nullptr);
    EXPECT_FALSE(SwapBuffers(hdc)) << "nothing current: nothing to present";
    wglDeleteContext(rc);
}

// Placed away from where other tests' windows open, since what the screen
// shows is read back.
TEST_F(Context, SwapBuffersPresentsTheBackBuffer) {
    HDC hdc = Prepare(700, 400, 200, 200);
    ASSERT_NE(hdc, nullptr);
    HGLRC rc = wglCreateContext(hdc);
    ASSERT_TRUE(wglMakeCurrent(hdc, rc));
    glViewport(0, 0, 200, 200);
    struct {
        float r, g, b;
        const char* shown;
    } const frames[] = {{1, 0, 0, "#FF0000"}, {0, 1, 0, "#00FF00"}, {0, 0, 1, "#0000FF"}};
    std::string before = ShownColour(title_, 100, 100);
    for (const auto& f : frames) {
        SCOPED_TRACE(f.shown);
        glClearColor(f.r, f.g, f.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glFinish();
        EXPECT_EQ(ShownColour(title_, 100, 100), before) << "not on the screen before the swap";
        EXPECT_TRUE(SwapBuffers(hdc));
        glFinish();
        EXPECT_EQ(ShownColour(title_, 100, 100), f.shown);
        before = f.shown;
    }
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(rc);
}

TEST_F(Context, DeviceContextBelongsToTheWindow) {
    PIXELFORMATDESCRIPTOR request = ProgramRequest();
    EXPECT_EQ(GetDC(nullptr), nullptr);
    EXPECT_EQ(ChoosePixelFormat(nullptr, &request), 0);
    HWND hwnd = Create();
    ASSERT_NE(hwnd, nullptr);
    HDC hdc = GetDC(hwnd);
    EXPECT_EQ(GetDC((HWND)&request), nullptr) << "not a window";
    EXPECT_EQ(ReleaseDC(hwnd, (HDC)&request), 0);
    EXPECT_EQ(ReleaseDC(nullptr, hdc), 0);
    EXPECT_FALSE(SetPixelFormat(hdc, 2, &request)) << "there is one format";
    EXPECT_EQ(wglCreateContext(hdc), nullptr) << "no pixel format set yet";

    LinuxDestroyWindow(hwnd);
    EXPECT_EQ(GetDC(hwnd), nullptr);
    EXPECT_FALSE(SwapBuffers(hdc));
    EXPECT_EQ(ChoosePixelFormat(hdc, &request), 0);
}

// Xvfb without its GLX extension: the window opens all the same, and every
// later step gets nothing from the one before, as the program expects.
TEST_F(Context, WithoutOpenGlTheWindowStillRuns) {
    ASSERT_TRUE(UsePrivateDisplay(kXvfbWithoutGlx));
    HWND hwnd = Create();
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(ReportedSizes(), (std::vector<Size>{{640, 480}}));
    PIXELFORMATDESCRIPTOR request = ProgramRequest();
    HDC hdc = GetDC(hwnd);
    ASSERT_NE(hdc, nullptr);
    int format = ChoosePixelFormat(hdc, &request);
    EXPECT_EQ(format, 0);
    EXPECT_FALSE(SetPixelFormat(hdc, format, &request));
    HGLRC rc = wglCreateContext(hdc);
    EXPECT_EQ(rc, nullptr);
    EXPECT_TRUE(wglMakeCurrent(hdc, rc));
    EXPECT_EQ(wglGetProcAddress("wglSwapIntervalEXT"), nullptr);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_FALSE(SomeContextCurrent());
    EXPECT_FALSE(SwapBuffers(hdc));

    SetWindowPos(hwnd, HWND_TOP, 0, 0, 320, 240, 0);
    EXPECT_EQ(LastReportedSize(), (Size{320, 240}));
    PostQuitMessage(0);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, (UINT)WM_QUIT);
    EXPECT_EQ(ReleaseDC(hwnd, hdc), 1);
}

}  // namespace
