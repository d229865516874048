// The layer's trap for X errors: it catches the errors of the requests made
// within it and no others, and the handler in force before it is back after.
#include <gtest/gtest.h>

// After gtest: Xlib's macros clash with its names.
#include <X11/Xatom.h>

#include "x11_errors.h"

namespace {

int g_outerErrors = 0;
int CountOuterError(Display*, XErrorEvent*) {
    ++g_outerErrors;
    return 0;
}

struct TrapCase {
    const char* name;
    bool failBefore;  // a request made just before the trap fails, not waited for
    bool failWithin;  // a request made within it fails
    bool clean;       // what the end of the trap answers
    int outerErrors;  // errors that reached the handler in force before the trap
};

void PrintTo(const TrapCase& c, std::ostream* os) { *os << c.name; }

class X11ErrorTrap : public ::testing::TestWithParam<TrapCase> {
  protected:
    void SetUp() override {
        display_ = XOpenDisplay(nullptr);
        ASSERT_NE(display_, nullptr);
        Window root = DefaultRootWindow(display_);
        window_ = XCreateSimpleWindow(display_, root, 0, 0, 1, 1, 0, 0, 0);
        gone_ = XCreateSimpleWindow(display_, root, 0, 0, 1, 1, 0, 0, 0);
        XDestroyWindow(display_, gone_);
        XSync(display_, False);
        g_outerErrors = 0;
        outer_ = XSetErrorHandler(CountOuterError);
    }

    void TearDown() override {
        if (!display_) return;
        XSetErrorHandler(outer_);
        XCloseDisplay(display_);
    }

    // A request about a window; it fails with BadWindow for the one destroyed.
    void Ask(Window window) {
        XChangeProperty(display_, window, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                        (const unsigned char*)"q", 1);
    }

    Display* display_ = nullptr;
    Window window_ = 0;
    Window gone_ = 0;
    XErrorHandler outer_ = nullptr;
};

}  // namespace

TEST_P(X11ErrorTrap, CatchesTheErrorsOfItsOwnRequestsAlone) {
    const TrapCase& c = GetParam();
    Ask(c.failBefore ? gone_ : window_);
    LinuxBeginX11Trap(display_);
    Ask(c.failWithin ? gone_ : window_);
    EXPECT_EQ(LinuxEndX11Trap(display_), c.clean);
    EXPECT_EQ(g_outerErrors, c.outerErrors);

    // The handler from before is in force again.
    Ask(gone_);
    XSync(display_, False);
    EXPECT_EQ(g_outerErrors, c.outerErrors + 1);

    // A later trap starts clean.
    LinuxBeginX11Trap(display_);
    Ask(window_);
    EXPECT_TRUE(LinuxEndX11Trap(display_));
    EXPECT_EQ(g_outerErrors, c.outerErrors + 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, X11ErrorTrap,
                         ::testing::Values(TrapCase{"NothingFails", false, false, true, 0},
                                           TrapCase{"ARequestWithinFails", false, true, false, 0},
                                           TrapCase{"ARequestBeforeFails", true, false, true, 1},
                                           TrapCase{"BothFail", true, true, false, 1}),
                         [](const ::testing::TestParamInfo<TrapCase>& info) {
                             return std::string(info.param.name);
                         });
