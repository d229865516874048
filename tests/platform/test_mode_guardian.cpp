// The display-mode guardian fed from a socket of the test's own, on an X
// server that really switches modes: every message that the program could
// not have sent (counts beyond the arrays, sizes, ids and rotations that X
// has not, the wrong length) is dropped whole. The guardian goes on holding
// what it held before it, and still does what a sound message then says.
#include <signal.h>
#include <sys/socket.h>

#include "layer_harness.h"

// After gtest: Xlib's macros clash with its names.
#include "mode_guardian_protocol.h"
#include "randr_config.h"

namespace {

struct BadMessage {
    const char* name;
    void (*spoil)(GuardianMessage* m);
    long lengthChange;  // bytes more (or fewer) than a whole record
};

const BadMessage kBadMessages[] = {
    {"CrtcCount33", [](GuardianMessage* m) { m->config.crtcCount = kRandrMaxCrtcs + 1; }, 0},
    {"CrtcCount100000", [](GuardianMessage* m) { m->config.crtcCount = 100000; }, 0},
    {"CrtcCountMinus1", [](GuardianMessage* m) { m->config.crtcCount = -1; }, 0},
    {"OutputCount9", [](GuardianMessage* m) { m->config.crtcs[0].outputCount = 9; }, 0},
    {"OutputCount9OnTheLastCrtc",
     [](GuardianMessage* m) {
         // Every CRTC sound but the last, which the array ends with.
         for (int i = m->config.crtcCount; i < kRandrMaxCrtcs; ++i) {
             m->config.crtcs[i] = m->config.crtcs[0];
             m->config.crtcs[i].crtc = 0x1fffff00 + i;
             m->config.crtcs[i].mode = None;
         }
         m->config.crtcCount = kRandrMaxCrtcs;
         m->config.crtcs[kRandrMaxCrtcs - 1].mode = m->config.crtcs[0].mode;
         m->config.crtcs[kRandrMaxCrtcs - 1].outputCount = 9;
     },
     0},
    {"OutputCount100000", [](GuardianMessage* m) { m->config.crtcs[0].outputCount = 100000; }, 0},
    {"OutputCountMinus1", [](GuardianMessage* m) { m->config.crtcs[0].outputCount = -1; }, 0},
    {"NoOutputForACrtcThatIsOn", [](GuardianMessage* m) { m->config.crtcs[0].outputCount = 0; }, 0},
    {"ScreenWidth0", [](GuardianMessage* m) { m->config.width = 0; }, 0},
    {"ScreenHeightMinus1", [](GuardianMessage* m) { m->config.height = -1; }, 0},
    {"ScreenWidth100000", [](GuardianMessage* m) { m->config.width = 100000; }, 0},
    {"MillimetresMinus1", [](GuardianMessage* m) { m->config.mmWidth = -1; }, 0},
    {"CrtcNone", [](GuardianMessage* m) { m->config.crtcs[0].crtc = None; }, 0},
    {"CrtcIdBeyondX", [](GuardianMessage* m) { m->config.crtcs[0].crtc = 0xffffffffUL; }, 0},
    {"OutputNone", [](GuardianMessage* m) { m->config.crtcs[0].outputs[0] = None; }, 0},
    {"ModeIdBeyondX", [](GuardianMessage* m) { m->config.crtcs[0].mode = 0xe0000001UL; }, 0},
    {"X100000", [](GuardianMessage* m) { m->config.crtcs[0].x = 100000; }, 0},
    {"YMinus40000", [](GuardianMessage* m) { m->config.crtcs[0].y = -40000; }, 0},
    {"NoRotation", [](GuardianMessage* m) { m->config.crtcs[0].rotation = 0; }, 0},
    {"TwoRotations",
     [](GuardianMessage* m) { m->config.crtcs[0].rotation = RR_Rotate_0 | RR_Rotate_90; }, 0},
    {"UnknownRotationBit", [](GuardianMessage* m) { m->config.crtcs[0].rotation |= 0x100; }, 0},
    {"SameCrtcTwice",
     [](GuardianMessage* m) {
         m->config.crtcs[1] = m->config.crtcs[0];
         m->config.crtcCount = 2;
     },
     0},
    {"UnknownWord", [](GuardianMessage* m) { m->word = 7; }, 0},
    {"WordMinus1", [](GuardianMessage* m) { m->word = -1; }, 0},
    {"Truncated", [](GuardianMessage*) {}, -1},
    {"HalfARecord", [](GuardianMessage*) {}, -(long)(sizeof(GuardianMessage) / 2)},
    {"WordAlone", [](GuardianMessage*) {}, (long)sizeof(int) - (long)sizeof(GuardianMessage)},
    {"Empty", [](GuardianMessage*) {}, -(long)sizeof(GuardianMessage)},
    {"Longer", [](GuardianMessage*) {}, 64},
};

class ModeGuardianInput : public LayerTest {
  protected:
    void SetUp() override {
        std::string why = ModeSwitchingUnavailable();
        if (!why.empty()) GTEST_SKIP() << "no X server that switches modes here: " << why;
        LayerTest::SetUp();
        ASSERT_TRUE(UsePrivateDisplay(kModeSwitchingXorg));
        display_ = XOpenDisplay(nullptr);
        ASSERT_NE(display_, nullptr);
        ASSERT_TRUE(LinuxTakeRandrConfig(display_, &desktop_));
        ASSERT_GT(desktop_.crtcCount, 0);
        ASSERT_NE(desktop_.crtcs[0].mode, (RRMode)None) << "the first CRTC is on";
        ASSERT_EQ(desktop_.width, 1280);
    }

    void TearDown() override {
        if (socket_ >= 0) close(socket_);
        if (guardian_ > 0) StopProcess(guardian_, 1000);
        if (display_) XCloseDisplay(display_);
        unlink(log_.c_str());
        LayerTest::TearDown();
    }

    bool StartGuardian() {
        int ends[2];
        if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) return false;
        ChildOptions child;
        child.descriptor3 = ends[1];
        child.logPath = log_;
        guardian_ = StartProcess({QUORLIN_PROGRAM, kModeGuardianMarker, getenv("DISPLAY")},
                                 ProcessEnvironment({}), child);
        close(ends[1]);
        socket_ = ends[0];
        return guardian_ > 0;
    }

    bool Send(const void* data, size_t length) {
        return send(socket_, data, length, MSG_NOSIGNAL) == (ssize_t)length;
    }

    bool Hold(const LinuxRandrConfig& config) {
        GuardianMessage m = {};
        m.word = kGuardianHold;
        m.config = config;
        return Send(&m, sizeof m);
    }

    // The program's end, as the guardian learns it; its exit code. It says
    // nothing (a sanitizer's report would be its output).
    int EndProgram() {
        close(socket_);
        socket_ = -1;
        int code = -1;
        bool ended = WaitForExit(guardian_, 10000, &code);
        guardian_ = -1;
        std::string said = ReadFile(log_);
        EXPECT_EQ(said, "");
        EXPECT_EQ(truncate(log_.c_str(), 0), 0);
        return ended ? code : -2;
    }

    // The program's own mode change: 640x480, by another client's hand.
    bool SwitchTo640x480(LinuxRandrConfig* changed) {
        ToolOutput({"xrandr", "-s", "640x480"});
        return LinuxTakeRandrConfig(display_, changed) && changed->width == 640;
    }

    std::string Describe() {
        LinuxRandrConfig now;
        if (!LinuxTakeRandrConfig(display_, &now)) return "no RandR";
        std::string text = std::to_string(now.width) + "x" + std::to_string(now.height);
        for (int i = 0; i < now.crtcCount; ++i) {
            text += ", CRTC " + std::to_string(now.crtcs[i].crtc) +
                    (now.crtcs[i].mode ? " on" : " off");
        }
        return text;
    }

    std::string log_ = ::testing::TempDir() + "guardian-" + std::to_string(getpid()) + ".log";
    Display* display_ = nullptr;
    LinuxRandrConfig desktop_;
    int socket_ = -1;
    pid_t guardian_ = -1;
};

}  // namespace

TEST_F(ModeGuardianInput, DropsEveryMessageThatFailsItsCheckAndGoesOn) {
    int rows = 0;
    for (const BadMessage& bad : kBadMessages) {
        SCOPED_TRACE(bad.name);
        GuardianMessage spoilt = {};
        spoilt.word = kGuardianHold;
        spoilt.config = desktop_;
        bad.spoil(&spoilt);
        unsigned char bytes[sizeof spoilt + 64] = {};
        memcpy(bytes, &spoilt, sizeof spoilt);
        size_t length = (size_t)((long)sizeof spoilt + bad.lengthChange);

        // The desktop held, the mode changed, the bad message: the program's
        // end brings the desktop back whole.
        ASSERT_TRUE(StartGuardian());
        ASSERT_TRUE(Hold(desktop_));
        LinuxRandrConfig changed;
        ASSERT_TRUE(SwitchTo640x480(&changed)) << Describe();
        ASSERT_TRUE(Send(bytes, length));
        EXPECT_EQ(EndProgram(), 0) << "the guardian did not end cleanly";
        EXPECT_TRUE(LinuxRandrConfigIsCurrent(display_, desktop_))
            << "the display is " << Describe();

        // The same, then the program's word that it gave the mode back: the
        // guardian takes it and changes nothing.
        LinuxRestoreRandrConfig(display_, desktop_);
        ASSERT_TRUE(StartGuardian());
        ASSERT_TRUE(Hold(desktop_));
        ASSERT_TRUE(SwitchTo640x480(&changed)) << Describe();
        ASSERT_TRUE(Send(bytes, length));
        GuardianMessage restored = {};
        restored.word = kGuardianRestored;
        EXPECT_TRUE(Send(&restored, sizeof restored)) << "the guardian has gone";
        EXPECT_EQ(EndProgram(), 0) << "the guardian did not end cleanly";
        EXPECT_TRUE(LinuxRandrConfigIsCurrent(display_, changed))
            << "the display is " << Describe();

        LinuxRestoreRandrConfig(display_, desktop_);
        ASSERT_TRUE(LinuxRandrConfigIsCurrent(display_, desktop_)) << Describe();
        ++rows;
    }
    EXPECT_EQ(rows, (int)(sizeof kBadMessages / sizeof kBadMessages[0]));
}
