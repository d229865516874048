// The desktop's configuration as the processes that hold a mode of their own
// record it on the server: a live holder's record is learnt, a record whose
// holder has gone or that does not read as a configuration counts for
// nothing, and with no holder the configuration in force is the desktop's.
#include "layer_harness.h"

// After gtest: Xlib's macros clash with its names.
#include <X11/Xatom.h>

#include "desktop_config_record.h"

namespace {

class DesktopConfigRecord : public LayerTest {
  protected:
    void SetUp() override {
        LayerTest::SetUp();
        ASSERT_TRUE(UsePrivateDisplay(kXvfbWith640x480WithoutGlx));
        display_ = XOpenDisplay(nullptr);
        ASSERT_NE(display_, nullptr);
        ASSERT_TRUE(LinuxTakeRandrConfig(display_, &inForce_));
    }

    void TearDown() override {
        if (display_) {
            LinuxDropDesktopConfig(display_);
            XCloseDisplay(display_);
        }
        LayerTest::TearDown();
    }

    // Learnt afresh: this process holds nothing before or after.
    LinuxRandrConfig Learn() {
        LinuxRandrConfig learnt = {};
        EXPECT_TRUE(LinuxLearnDesktopConfig(display_, &learnt));
        LinuxDropDesktopConfig(display_);
        return learnt;
    }

    // A sound record of 800x600 on the first CRTC in force, with its first
    // output: the screen, then each CRTC.
    static const int kRecordItems = 5 + 14;
    void Record800x600(long (&record)[kRecordItems]) const {
        const long items[kRecordItems] = {800,
                                          600,
                                          200,
                                          150,
                                          1,
                                          (long)inForce_.crtcs[0].crtc,
                                          (long)inForce_.crtcs[0].mode,
                                          0,
                                          0,
                                          RR_Rotate_0,
                                          1,
                                          (long)inForce_.crtcs[0].outputs[0]};
        memcpy(record, items, sizeof items);
    }

    Display* display_ = nullptr;
    LinuxRandrConfig inForce_;
};

// Another process's holder, on a connection of its own.
struct Holder {
    Display* display = XOpenDisplay(nullptr);
    ~Holder() { Close(); }
    void Close() {
        if (display) XCloseDisplay(display);
        display = nullptr;
    }
};

Atom Intern(Display* d, const char* name) { return XInternAtom(d, name, False); }

}  // namespace

TEST_F(DesktopConfigRecord, ALiveHoldersRecordIsLearntAndGoesWithIt) {
    EXPECT_EQ(Learn().width, inForce_.width) << "nobody holds one: the mode in force";
    // Another process's holder: a record of 800x600 on a window of its
    // connection, listed on the root.
    Holder holder;
    ASSERT_NE(holder.display, nullptr);
    Window window =
        XCreateSimpleWindow(holder.display, DefaultRootWindow(holder.display), 0, 0, 1, 1, 0, 0, 0);
    long record[kRecordItems];
    Record800x600(record);
    Atom name = Intern(holder.display, "_QUORLIN_DESKTOP_CONFIG");
    XChangeProperty(holder.display, window, name, name, 32, PropModeReplace, (unsigned char*)record,
                    kRecordItems);
    long listed[] = {(long)window};
    XChangeProperty(holder.display, DefaultRootWindow(holder.display),
                    Intern(holder.display, "_QUORLIN_DESKTOP_CONFIG_HOLDERS"), XA_WINDOW, 32,
                    PropModeReplace, (unsigned char*)listed, 1);
    XSync(holder.display, False);

    LinuxRandrConfig learnt = Learn();
    EXPECT_EQ(learnt.width, 800);
    EXPECT_EQ(learnt.height, 600);
    EXPECT_EQ(learnt.crtcCount, 1);
    EXPECT_EQ(Learn().width, 800) << "this process's drop leaves the other's record";
    holder.Close();
    EXPECT_EQ(Learn().width, inForce_.width) << "the holder has gone: the mode in force again";
}

TEST_F(DesktopConfigRecord, AHolderThatHasGoneOrAnUnsoundRecordCountsForNothing) {
    Atom holders = Intern(display_, "_QUORLIN_DESKTOP_CONFIG_HOLDERS");
    Atom record = Intern(display_, "_QUORLIN_DESKTOP_CONFIG");
    Window root = DefaultRootWindow(display_);
    // A window of a client that has gone, a window without a record, and
    // records that do not read as a configuration.
    Holder gone;
    ASSERT_NE(gone.display, nullptr);
    Window goneWindow =
        XCreateSimpleWindow(gone.display, DefaultRootWindow(gone.display), 0, 0, 1, 1, 0, 0, 0);
    long sound[kRecordItems];
    Record800x600(sound);
    XChangeProperty(gone.display, goneWindow, record, record, 32, PropModeReplace,
                    (unsigned char*)sound, kRecordItems);
    XSync(gone.display, False);
    gone.Close();

    Window bare = XCreateSimpleWindow(display_, root, 0, 0, 1, 1, 0, 0, 0);
    long tooMany[kRecordItems];
    memcpy(tooMany, sound, sizeof sound);
    tooMany[4] = 33;  // CRTCs
    Window overCount = XCreateSimpleWindow(display_, root, 0, 0, 1, 1, 0, 0, 0);
    XChangeProperty(display_, overCount, record, record, 32, PropModeReplace,
                    (unsigned char*)tooMany, kRecordItems);
    long nineOutputs[kRecordItems];
    memcpy(nineOutputs, sound, sizeof sound);
    nineOutputs[10] = 9;
    Window overOutputs = XCreateSimpleWindow(display_, root, 0, 0, 1, 1, 0, 0, 0);
    XChangeProperty(display_, overOutputs, record, record, 32, PropModeReplace,
                    (unsigned char*)nineOutputs, kRecordItems);
    Window shortRecord = XCreateSimpleWindow(display_, root, 0, 0, 1, 1, 0, 0, 0);
    XChangeProperty(display_, shortRecord, record, record, 32, PropModeReplace,
                    (unsigned char*)sound, kRecordItems - 1);
    long listed[] = {(long)goneWindow,  (long)bare,        (long)overCount,
                     (long)overOutputs, (long)shortRecord, 0};
    XChangeProperty(display_, root, holders, XA_WINDOW, 32, PropModeReplace, (unsigned char*)listed,
                    6);
    XSync(display_, False);

    LinuxRandrConfig learnt = Learn();
    EXPECT_EQ(learnt.width, inForce_.width);
    EXPECT_EQ(learnt.height, inForce_.height);
    // What this process dropped it took off the list, and the dead entries
    // with it.
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(display_, root, holders, 0, 64, False, XA_WINDOW, &type, &format, &count,
                       &after, &data);
    EXPECT_EQ(type, (Atom)None) << count << " holders still listed";
    if (data) XFree(data);
}
