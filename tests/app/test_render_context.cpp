// Setting up and releasing the rendering context, and the swap interval.
#include <gtest/gtest.h>
#include <string.h>

#include "app_fixture.h"
#include "render_context.h"
#include "shared.h"

namespace {

// Runs the setup, swap-interval and release code against a recorded Win32 layer and reads the log
// in g_win32Calls, where a[] holds the arguments of a call in order. Setup leaves its results in
// g_hDC, g_hRC and g_pfnSwapInterval, and the other two functions work from those. Tests that look
// at the release call ResetWin32 after the setup, so the log's indices start again at 0 while the
// handles stay.
const HWND kWindow = (HWND)0x10;
// This and kRC must match what the fake GetDC and wglCreateContext hand out by default, since the
// first test expects them in g_hDC and g_hRC.
const HDC kDC = (HDC)0x20;
const HGLRC kRC = (HGLRC)0x30;

}  // namespace

using RenderContextTest = AppTest;

TEST_F(RenderContextTest, InitRunsItsStepsInOrderWithTheRequestedFormat) {
    g_hWnd = kWindow;
    InitRenderContext();
    const char* order[] = {
        "GetDC",          "ChoosePixelFormat", "SetPixelFormat",    "wglCreateContext",
        "wglMakeCurrent", "wglGetProcAddress", "wglSwapIntervalEXT"};
    ASSERT_EQ(g_win32CallCount, 7);
    for (int i = 0; i < 7; ++i) EXPECT_STREQ(g_win32Calls[i].name, order[i]);
    EXPECT_EQ(g_win32Calls[0].a[0], (intptr_t)kWindow);
    EXPECT_EQ(g_win32Calls[1].a[0], (intptr_t)kDC);
    EXPECT_EQ(g_win32Calls[2].a[1], 7) << "the chosen format is the one set";
    EXPECT_EQ(g_win32Calls[4].a[0], (intptr_t)kDC);
    EXPECT_EQ(g_win32Calls[4].a[1], (intptr_t)kRC);
    EXPECT_EQ(g_win32Calls[6].a[0], 0) << "swaps start free of the retrace";
    EXPECT_EQ(g_hDC, kDC);
    EXPECT_EQ(g_hRC, kRC);

    PIXELFORMATDESCRIPTOR want;
    // Zeroing first makes the fields not named below part of the check: memcmp then requires them
    // to be 0 as well.
    memset(&want, 0, sizeof want);
    want.nSize = 40;
    want.nVersion = 1;
    // PFD_DRAW_TO_WINDOW (0x4), PFD_SUPPORT_OPENGL (0x20) and PFD_DOUBLEBUFFER (0x1).
    want.dwFlags = 0x25;
    want.iPixelType = 0;
    want.cColorBits = 16;
    want.cDepthBits = 16;
    EXPECT_EQ(sizeof want, 40u);
    EXPECT_EQ(memcmp(&g_lastPixelFormat, &want, sizeof want), 0);
}

TEST_F(RenderContextTest, WithoutTheSwapIntervalEntryPointNothingIsCalled) {
    g_win32.swapIntervalProc = nullptr;
    g_hWnd = kWindow;
    InitRenderContext();
    EXPECT_EQ(g_pfnSwapInterval, nullptr);
    SetSwapInterval(1);
    SetSwapInterval(0);
    // The count covers the setup as well as the two explicit calls, so each path has to test the
    // pointer first.
    EXPECT_EQ(CountWin32Calls("wglSwapIntervalEXT"), 0);
}

TEST_F(RenderContextTest, FailuresCarryOnWithWhatEachStepGot) {
    g_win32.chooseResult = 0;
    g_win32.createContextResult = nullptr;
    g_win32.swapIntervalProc = nullptr;
    g_hWnd = kWindow;
    InitRenderContext();
    // The calls sit at the same indices as in a successful setup, so a failed step neither ends
    // the sequence nor drops a later call.
    EXPECT_EQ(g_win32Calls[2].a[1], 0);
    EXPECT_EQ(g_win32Calls[4].a[1], 0) << "the null context is made current all the same";
    EXPECT_EQ(g_hRC, nullptr);

    ResetWin32();
    ReleaseRenderContext();
    ASSERT_EQ(g_win32CallCount, 1) << "only the device context is held";
    EXPECT_STREQ(g_win32Calls[0].name, "ReleaseDC");
    EXPECT_EQ(g_hDC, nullptr);
}

TEST_F(RenderContextTest, ReleaseGivesUpTheRenderingContextFirstAndOnlyOnce) {
    g_hWnd = kWindow;
    InitRenderContext();
    ResetWin32();
    ReleaseRenderContext();
    const char* order[] = {"wglMakeCurrent", "wglDeleteContext", "ReleaseDC"};
    ASSERT_EQ(g_win32CallCount, 3);
    for (int i = 0; i < 3; ++i) EXPECT_STREQ(g_win32Calls[i].name, order[i]);
    // A null device context and null rendering context: the context stops being current before it
    // is deleted.
    EXPECT_EQ(g_win32Calls[0].a[0], 0);
    EXPECT_EQ(g_win32Calls[0].a[1], 0);
    EXPECT_EQ(g_win32Calls[1].a[0], (intptr_t)kRC);
    EXPECT_EQ(g_win32Calls[2].a[0], (intptr_t)kWindow);
    EXPECT_EQ(g_win32Calls[2].a[1], (intptr_t)kDC);
    EXPECT_EQ(g_hRC, nullptr);
    EXPECT_EQ(g_hDC, nullptr);

    // The first release left both handles null, and that is what keeps a second one from making
    // calls.
    ResetWin32();
    ReleaseRenderContext();
    EXPECT_EQ(g_win32CallCount, 0);
}
