// The display configuration that the mode guardian holds and puts back: on
// a private display whose RandR offers 640 x 480 beside its 1024 x 768, a
// configuration taken, changed by another client (xrandr) and restored, and
// a restore with nothing to do that changes nothing.
#include "layer_harness.h"

// After gtest: Xlib's macros clash with its names.
#include "randr_config.h"

namespace {

class RandrRestore : public LayerTest {
  protected:
    void SetUp() override {
        LayerTest::SetUp();
        ASSERT_TRUE(UsePrivateDisplay(kXvfbWith640x480WithoutGlx));
        display_ = XOpenDisplay(nullptr);
        ASSERT_NE(display_, nullptr);
    }

    void TearDown() override {
        if (display_) XCloseDisplay(display_);
        LayerTest::TearDown();
    }

    // The mode of the one output's CRTC, by its size.
    Size CrtcMode() {
        LinuxRandrConfig now;
        if (!LinuxTakeRandrConfig(display_, &now)) return {0, 0};
        XRRScreenResources* resources =
            XRRGetScreenResourcesCurrent(display_, DefaultRootWindow(display_));
        Size size = {0, 0};
        for (int i = 0; i < now.crtcCount && resources; ++i) {
            for (int m = 0; m < resources->nmode; ++m) {
                if (now.crtcs[i].mode != None && resources->modes[m].id == now.crtcs[i].mode) {
                    size = {(int)resources->modes[m].width, (int)resources->modes[m].height};
                }
            }
        }
        if (resources) XRRFreeScreenResources(resources);
        return size;
    }

    Display* display_ = nullptr;
};

}  // namespace

TEST_F(RandrRestore, PutsBackWhatAnotherClientChangedAndOnlyThat) {
    LinuxRandrConfig saved;
    ASSERT_TRUE(LinuxTakeRandrConfig(display_, &saved));
    EXPECT_EQ((Size{saved.width, saved.height}), (Size{1024, 768}));
    ASSERT_GT(saved.crtcCount, 0);
    EXPECT_EQ(CrtcMode(), (Size{1024, 768}));

    EXPECT_FALSE(LinuxRestoreRandrConfig(display_, saved)) << "nothing differed";
    EXPECT_EQ(ScreenSize(), (Size{1024, 768}));

    ToolOutput({"xrandr", "--output", "screen", "--mode", "640x480_60"});
    ASSERT_EQ(ScreenSize(), (Size{640, 480}));
    ASSERT_EQ(CrtcMode(), (Size{640, 480}));

    EXPECT_TRUE(LinuxRestoreRandrConfig(display_, saved));
    EXPECT_EQ(ScreenSize(), (Size{1024, 768}));
    EXPECT_EQ(CrtcMode(), (Size{1024, 768}));
    EXPECT_FALSE(LinuxRestoreRandrConfig(display_, saved)) << "restored once is restored";
}
