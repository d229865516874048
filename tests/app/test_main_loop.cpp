// The entry point: class and window, the loop that never waits, shutdown.
#include <gtest/gtest.h>
#include <string.h>

#include "app_fixture.h"
#include "render_context.h"
#include "shared.h"
#include "window_events.h"

namespace {

const HINSTANCE kInstance = (HINSTANCE)0x400000;

// Runs the whole program in the test and returns its exit code. Without a queued WM_QUIT the loop
// ends with 99 once the queue runs out.
int RunWinMain(int show = 5) { return WinMain(kInstance, nullptr, (LPSTR) "ignored", show); }

}  // namespace

using MainLoopTest = AppTest;

TEST_F(MainLoopTest, RegistersTheClassAsTheProgramNeedsIt) {
    // Quit as the first message ends the loop on its first pass, before any frame. The class
    // record copied at registration can still be read after the return.
    QueueMessage(WM_QUIT);
    RunWinMain();
    EXPECT_EQ(g_lastClass.cbSize, sizeof(WNDCLASSEXA));
    // 0x23 is CS_VREDRAW (1), CS_HREDRAW (2) and CS_OWNDC (0x20) together.
    EXPECT_EQ(g_lastClass.style, 0x23u);
    EXPECT_EQ(g_lastClass.lpfnWndProc, (WNDPROC)WndProc);
    EXPECT_EQ(g_lastClass.cbClsExtra, 0);
    EXPECT_EQ(g_lastClass.cbWndExtra, 0);
    EXPECT_EQ(g_lastClass.hInstance, kInstance);
    EXPECT_EQ(g_lastClass.hIcon, (HICON)0x40);
    EXPECT_EQ(g_lastClass.hIconSm, (HICON)0x40);
    EXPECT_EQ(g_lastClass.hCursor, (HCURSOR)0x41);
    EXPECT_EQ(g_lastClass.hbrBackground, (HBRUSH)0x42);
    EXPECT_EQ(g_lastClass.lpszMenuName, nullptr);
    EXPECT_STREQ(g_lastClass.lpszClassName, "MY_WINDOWS_CLASS");
    // Two icon loads of resource 107, the arrow cursor, the black brush.
    int icon = FindWin32Call("LoadIconA");
    // A missing call gives -1, which must not be used as an index into the log.
    ASSERT_GE(icon, 0);
    EXPECT_EQ(g_win32Calls[icon].a[0], (intptr_t)kInstance);
    EXPECT_EQ(g_win32Calls[icon].a[1], 107);
    EXPECT_EQ(CountWin32Calls("LoadIconA"), 2);
    int cursor = FindWin32Call("LoadCursorA");
    // System cursors are loaded with a null instance; 32512 is IDC_ARROW.
    EXPECT_EQ(g_win32Calls[cursor].a[0], 0);
    EXPECT_EQ(g_win32Calls[cursor].a[1], 32512);
    EXPECT_EQ(g_win32Calls[FindWin32Call("GetStockObject")].a[0], BLACK_BRUSH);
}

TEST_F(MainLoopTest, CreatesTheVisibleWindowWithItsTitleThenShowsItThenTheContext) {
    QueueMessage(WM_QUIT);
    RunWinMain(7);
    EXPECT_STREQ(g_lastTitle, "OpenGL - Quorlin 1.0    Velmardi");
    int create = FindWin32Call("CreateWindowExA");
    ASSERT_GE(create, 0);
    // In logged order: extended style, style, x, y, width, height, instance. The style is
    // WS_OVERLAPPEDWINDOW (0x00CF0000) with WS_VISIBLE (0x10000000).
    const intptr_t args[7] = {0, 0x10CF0000, 0, 0, 640, 480, (intptr_t)kInstance};
    EXPECT_EQ(memcmp(g_win32Calls[create].a, args, sizeof args), 0);
    const intptr_t rest[3] = {0, 0, 0};  // no parent, no menu, no creation data
    EXPECT_EQ(memcmp(g_win32Calls[create + 1].a, rest, sizeof rest), 0);
    EXPECT_EQ(g_hWnd, (HWND)0x10);

    int show = FindWin32Call("ShowWindow");
    int update = FindWin32Call("UpdateWindow");
    int getDC = FindWin32Call("GetDC");
    int peek = FindWin32Call("PeekMessageA");
    EXPECT_LT(FindWin32Call("RegisterClassExA"), create);
    // Since create is at least 0, each step upwards from here also proves that the later call was
    // made: a missing one would be -1.
    EXPECT_LT(create, show);
    EXPECT_EQ(g_win32Calls[show].a[1], 7) << "the show command as the starter gave it";
    EXPECT_LT(show, update);
    EXPECT_LT(update, getDC);
    EXPECT_LT(getDC, peek);
}

TEST_F(MainLoopTest, FailedRegistrationOrCreationEndsWithEFail) {
    g_win32.registerResult = 0;
    // E_FAIL has its top bit set, so as WinMain's int result it is negative, -2147467259.
    EXPECT_EQ(RunWinMain(), (int)0x80004005);
    EXPECT_EQ(FindWin32Call("CreateWindowExA"), -1);

    // A second reset restores the registration result and empties the log, so the searches below
    // see only the failed creation. Neither case queues a quit, because neither should reach the
    // loop.
    SetUp();
    g_win32.createResult = nullptr;
    EXPECT_EQ(RunWinMain(), (int)0x80004005);
    EXPECT_EQ(g_hWnd, nullptr);
    EXPECT_EQ(FindWin32Call("ShowWindow"), -1);
    EXPECT_EQ(FindWin32Call("GetDC"), -1);
    EXPECT_EQ(FindWin32Call("UnregisterClassA"), -1) << "the class stays registered";
}

TEST_F(MainLoopTest, EachPassHandlesOneMessageOrRendersOneFrameUntilQuit) {
    // Six passes: key, empty, empty, size, empty, quit. That makes three dispatched messages and
    // three frames, with six peeks in all.
    QueueMessage(WM_KEYDOWN, 'A');
    QueueMessage(0);
    QueueMessage(0);
    QueueMessage(WM_SIZE, 0, MAKELPARAM(320, 200));
    QueueMessage(0);
    QueueMessage(WM_QUIT, 3);
    EXPECT_EQ(RunWinMain(), 3) << "the quit message's wParam";
    EXPECT_EQ(g_fake.swaps, 3) << "one frame per empty pass, none after quit";
    EXPECT_EQ(g_fake.swapLastDC, (HDC)0x20);
    EXPECT_EQ(CountWin32Calls("PeekMessageA"), 6);
    EXPECT_EQ(CountWin32Calls("TranslateMessage"), 3);
    EXPECT_EQ(CountWin32Calls("DispatchMessageA"), 3) << "the quit message is dispatched too";
    for (int i = 0; i < g_win32CallCount; ++i) {
        if (strcmp(g_win32Calls[i].name, "PeekMessageA") != 0) continue;
        // A null window and zero bounds mean no filtering. PM_REMOVE takes the message off the
        // queue; otherwise the next pass would meet it again.
        EXPECT_EQ(g_win32Calls[i].a[0], 0);
        EXPECT_EQ(g_win32Calls[i].a[1], 0);
        EXPECT_EQ(g_win32Calls[i].a[2], 0);
        EXPECT_EQ(g_win32Calls[i].a[3], PM_REMOVE);
    }
}

TEST_F(MainLoopTest, ShutdownReleasesTheContextsThenUnregistersTheClass) {
    QueueMessage(0);
    QueueMessage(WM_QUIT, 0);
    EXPECT_EQ(RunWinMain(), 0);
    // Walking back from the end finds the quit message's dispatch, the last thing the loop does.
    // Searches starting there see only shutdown calls, not similar ones from setup.
    int lastDispatch = g_win32CallCount - 1;
    while (lastDispatch >= 0 && strcmp(g_win32Calls[lastDispatch].name, "DispatchMessageA") != 0) {
        --lastDispatch;
    }
    int release = FindWin32Call("wglDeleteContext", lastDispatch);
    int releaseDC = FindWin32Call("ReleaseDC", lastDispatch);
    int unregister = FindWin32Call("UnregisterClassA", lastDispatch);
    // A call missing from shutdown gives -1 and breaks this rising chain.
    EXPECT_LT(lastDispatch, release);
    EXPECT_LT(release, releaseDC);
    EXPECT_LT(releaseDC, unregister);
    // Registration, creation and unregistering share this buffer, so it now holds the name given
    // to UnregisterClassA.
    EXPECT_STREQ(g_lastClassName, "MY_WINDOWS_CLASS");
    EXPECT_EQ(g_win32Calls[unregister].a[1], (intptr_t)kInstance);
    EXPECT_EQ(g_hDC, nullptr);
    EXPECT_EQ(g_hRC, nullptr);
    EXPECT_EQ(g_hWnd, (HWND)0x10) << "the window is never destroyed";
}
