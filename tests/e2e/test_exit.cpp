// How the program ends: every quit request with 0, no display with E_FAIL's
// low byte 5, a display without OpenGL still running until Escape, and a
// window destroyed by another client.
#include <stdio.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "e2e_fixture.h"

namespace {

struct QuitWay {
    const char* name;
    bool windowManager;
    bool (*request)(WindowId w);
};

void PrintTo(const QuitWay& way, std::ostream* os) { *os << way.name; }

bool PressEscape(WindowId) { return PressKeys("Escape"); }
bool PressAltF4(WindowId) { return PressKeys("alt+F4"); }

// Without a manager, Alt+F4 reaches the program as a system key; with
// openbox the manager takes it and sends a close request, as the close box
// and a pager's close do.
const QuitWay kQuitWays[] = {
    {"Escape", false, PressEscape},
    {"AltF4", false, PressAltF4},
    {"DeleteWindowRequest", false, SendDeleteWindow},
    {"OpenboxAltF4", true, PressAltF4},
    {"OpenboxCloseRequest", true, WmCloseWindow},
    {"OpenboxCloseBox", true, ClickCloseBox},
};

class QuitRequest : public E2eTest, public ::testing::WithParamInterface<QuitWay> {};

}  // namespace

TEST_P(QuitRequest, EndsWithExitCode0) {
    const QuitWay& way = GetParam();
    Shot first;
    WindowId w = Launch(way.windowManager ? kXvfbUnderOpenbox : kPlainXvfb, &first);
    ASSERT_TRUE(w);
    ASSERT_TRUE(way.request(w));
    EXPECT_EQ(ExitCode(10000), 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, QuitRequest, ::testing::ValuesIn(kQuitWays),
                         [](const ::testing::TestParamInfo<QuitWay>& info) {
                             return std::string(info.param.name);
                         });

namespace {

class NoDisplay : public E2eTest, public ::testing::WithParamInterface<bool> {};

}  // namespace

TEST_P(NoDisplay, EndsWithExitCode5) {
    // DISPLAY unset, or naming a display on which nothing listens.
    std::string nowhere = UnusedDisplayName();
    ASSERT_TRUE(StartProgramOn(GetParam() ? nowhere.c_str() : nullptr));
    EXPECT_EQ(ExitCode(10000), 5);
}

INSTANTIATE_TEST_SUITE_P(Display, NoDisplay, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "PointingNowhere" : "Unset");
                         });

namespace {

// No OpenGL context to be had: the window stays, as on Windows, its loop
// runs drawing nothing, and one line on stderr says what is missing.
struct NoOpenGl {
    const char* name;
    const DisplayOptions* display;
    std::vector<std::string> extra;
    const char* why;
};

void PrintTo(const NoOpenGl& n, std::ostream* os) { *os << n.name; }

const NoOpenGl kNoOpenGl[] = {
    {"NoGlx", &kXvfbWithoutGlx, {}, "the X server has no GLX extension"},
    // Mesa then asks the server for an indirect context, which it refuses
    // with an X error.
    {"NoDriverLoads",
     &kPlainXvfb,
     {"LIBGL_DRIVERS_PATH=/nonexistent"},
     "no OpenGL driver could be loaded (libGL error: MESA-LOADER: failed to open swrast"},
    // Every visual and frame buffer configuration that SDL is offered is
    // single-buffered.
    {"NoDoubleBufferedVisual",
     &kPlainXvfb,
     {"SDL_OPENGL_LIBRARY=" QUORLIN_E2E_SINGLE_BUFFERED_GL},
     "no double-buffered visual"},
};

class WithoutOpenGl : public E2eTest, public ::testing::WithParamInterface<NoOpenGl> {};

}  // namespace

TEST_P(WithoutOpenGl, RunsWithoutACrashSaysWhatIsMissingAndEndsOnEscape) {
    const NoOpenGl& row = GetParam();
    ASSERT_TRUE(StartSession(*row.display));
    ASSERT_TRUE(StartProgramOn(g_displayName.c_str(), row.extra));
    WindowId w = WaitForTitledWindow(g_xdisplay, kProgramTitle, StartupTimeoutMs(), g_programPid);
    ASSERT_TRUE(w) << "no window; screen: " << SaveScreen("no-window") << "\n"
                   << ReadFile(TestOutputDir() + "/program.log");
    EXPECT_EQ(WindowName(w), kProgramTitle);
    std::string why;
    ASSERT_TRUE(WaitForKeyboard(w, StartupTimeoutMs(), &why)) << why;
    // It keeps running its loop with nothing to draw on.
    long long until = NowMs() + 1000;
    while (NowMs() < until && IsRunning(g_programPid)) usleep(20000);
    ASSERT_TRUE(IsRunning(g_programPid)) << "the program ended by itself";
    ASSERT_TRUE(PressKeys("Escape"));
    EXPECT_EQ(ExitCode(10000), 0);
    std::string said = ReadFile(TestOutputDir() + "/program.log");
    ASSERT_FALSE(said.empty()) << "nothing on stderr";
    EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line:\n" << said;
    std::string line = "quorlin: cannot create an OpenGL context on the X display \"" +
                       g_displayName + "\": " + row.why;
    EXPECT_EQ(said.rfind(line, 0), 0u) << said;
}

INSTANTIATE_TEST_SUITE_P(Ways, WithoutOpenGl, ::testing::ValuesIn(kNoOpenGl),
                         [](const ::testing::TestParamInfo<NoOpenGl>& info) {
                             return std::string(info.param.name);
                         });

using DestroyedWindow = E2eTest;

// Another client destroys the window (as a desktop's "close by force" of the
// window alone does): the program ends as on the window's destruction, with
// exit code 0 and no X error on its output.
TEST_F(DestroyedWindow, EndsQuietlyWithExitCode0) {
    Shot first;
    WindowId w = Launch(kPlainXvfb, &first);
    ASSERT_TRUE(w);
    ASSERT_TRUE(DestroyFromOutside(w));
    EXPECT_EQ(ExitCode(10000), 0);
    std::string log = ReadFile(TestOutputDir() + "/program.log");
    EXPECT_EQ(log.find("X Error"), std::string::npos) << log;
}
