// The program runs on X11 alone, whatever the environment asks for: where
// no X display opens it says why in one line on stderr and ends with
// E_FAIL's low byte 5 (also where the display answers but the process
// cannot reach it: too few file descriptors, an authority file that Xlib
// would read for ever); where one opens, it is used even when
// SDL_VIDEODRIVER or WAYLAND_DISPLAY name Wayland.
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "e2e_fixture.h"

namespace {

// A Wayland socket name that the environment may give: nothing listens on
// it here, and the program must not look for it.
const char kWaylandDisplay[] = "WAYLAND_DISPLAY=wayland-0";

// kUnderWeston: DISPLAY unset and a real Wayland compositor (a headless
// Weston without XWayland) named by WAYLAND_DISPLAY, where SDL's own
// Wayland start-up would get going. kAnswering: an X server that would let
// the program in, were it not for the process's own environment.
enum DisplayGiven { kUnset, kNobodyThere, kRefusing, kUnderWeston, kAnswering };

struct Environment {
    const char* name;
    DisplayGiven display;
    std::vector<std::string> extra;
    const char* why;  // what the line says of the cause
    // Where not 0: the program starts with only this many descriptors free
    // (its limit of open files set so), and the line says so.
    int freeDescriptors = 0;
};

void PrintTo(const Environment& e, std::ostream* os) { *os << e.name; }

const Environment kEnvironments[] = {
    {"WaylandOnly", kUnset, {kWaylandDisplay}, "DISPLAY is not set"},
    {"SdlAsksForWayland",
     kUnset,
     {kWaylandDisplay, "SDL_VIDEODRIVER=wayland"},
     "DISPLAY is not set"},
    {"UnderWeston", kUnderWeston, {}, "DISPLAY is not set"},
    {"SdlAsksForWaylandUnderWeston",
     kUnderWeston,
     {"SDL_VIDEODRIVER=wayland"},
     "DISPLAY is not set"},
    {"NoServerThere", kNobodyThere, {kWaylandDisplay}, "no X server answers there"},
    {"WrongCookie",
     kRefusing,
     {kWaylandDisplay},
     "the X server refused it (Invalid MIT-MAGIC-COOKIE-1 key)"},
    {"NoCookie",
     kRefusing,
     {kWaylandDisplay, "XAUTHORITY=/nonexistent"},
     "the X server refused it (Authorization required"},
    // Xlib would read these for ever before it connects.
    {"AuthorityThatNeverEnds",
     kAnswering,
     {"XAUTHORITY=/dev/zero"},
     "its authority file \"/dev/zero\" is a device that does not end"},
    {"AuthorityInHomeThatNeverEnds", kAnswering, {"HOME=@fifo"}, "/.Xauthority\" is a FIFO"},
    // One short of what SDL's X11 video takes to start, and none to spare.
    {"OneFreeFileDescriptor", kAnswering, {}, "too few free file descriptors", 1},
    {"ThreeFreeFileDescriptors", kAnswering, {}, "too few free file descriptors", 3},
};

// An X authority file with one MIT-MAGIC-COOKIE-1 for every display of
// every host (FamilyWild, no display number): the format that Xlib and the
// X server read, written here so that the test needs no xauth.
bool WriteCookieFile(const std::string& path, unsigned char fill) {
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) return false;
    auto field = [file](const void* data, size_t size) {
        unsigned char length[2] = {(unsigned char)(size >> 8), (unsigned char)size};
        fwrite(length, 1, 2, file);
        fwrite(data, 1, size, file);
    };
    const unsigned char wild[2] = {0xff, 0xff};
    fwrite(wild, 1, 2, file);
    field("", 0);  // any address
    field("", 0);  // any display number
    static const char kName[] = "MIT-MAGIC-COOKIE-1";
    field(kName, sizeof kName - 1);
    unsigned char cookie[16];
    for (size_t i = 0; i < sizeof cookie; ++i) cookie[i] = (unsigned char)(fill + i);
    field(cookie, sizeof cookie);
    return fclose(file) == 0;
}

// An Xvfb that admits only the holders of one cookie, and a cookie file
// that holds another. The harness's own connection would be refused too:
// the display is the test's alone.
bool StartRefusingDisplay(VirtualDisplay* display, std::string* wrongCookies) {
    std::string dir = TestOutputDir();
    DisplayOptions options;
    options.authFile = dir + "/server.xauth";
    options.logDir = dir;
    *wrongCookies = dir + "/client.xauth";
    if (!WriteCookieFile(options.authFile, 0x10) || !WriteCookieFile(*wrongCookies, 0x80)) {
        ADD_FAILURE() << "cannot write the cookie files in " << dir;
        return false;
    }
    std::string why;
    if (!StartVirtualDisplay(options, display, &why)) {
        ADD_FAILURE() << why;
        return false;
    }
    // The server's own cookie is let in: the refusal is the cookie's.
    std::string info =
        ToolOutput({"xdpyinfo"}, {"DISPLAY=" + display->name, "XAUTHORITY=" + options.authFile});
    EXPECT_NE(info.find("name of display"), std::string::npos) << "the right cookie is refused";
    return true;
}

// The limit of open files that leaves the program `free` descriptors: it
// gets its standard three and whatever this process holds open without
// close-on-exec (a test runner's pipes).
int LimitLeavingFree(int free) {
    std::vector<int> inherited = {0, 1, 2};
    for (int fd = 3; fd < 1024; ++fd) {
        int flags = fcntl(fd, F_GETFD);
        if (flags >= 0 && !(flags & FD_CLOEXEC)) inherited.push_back(fd);
    }
    for (int limit = 3;; ++limit) {
        int taken = 0;
        for (int fd : inherited) taken += fd < limit;
        if (limit - taken == free) return limit;
    }
}

const char kWestonSocket[] = "wayland-quorlin-test";

class NoXDisplay : public E2eTest, public ::testing::WithParamInterface<Environment> {
  protected:
    void TearDown() override {
        E2eTest::TearDown();
        StopVirtualDisplay(&refusing_);
        StopProcess(weston_, 3000);
        if (!runtimeDir_.empty()) {
            unlink((runtimeDir_ + "/" + kWestonSocket).c_str());
            unlink((runtimeDir_ + "/" + kWestonSocket + ".lock").c_str());
            rmdir(runtimeDir_.c_str());
        }
    }

    // A headless Weston in a runtime directory of its own (a socket path
    // must be short: not in the test's output directory); true once its
    // socket is there. Its variables go to *extra.
    bool StartWeston(std::vector<std::string>* extra) {
        if (ToolOutput({"sh", "-c", "command -v weston"}).empty()) {
            ADD_FAILURE() << "weston is not installed (Debian package weston)";
            return false;
        }
        char dir[] = "/tmp/quorlin-wayland-XXXXXX";
        if (!mkdtemp(dir)) return false;
        runtimeDir_ = dir;
        ChildOptions child;
        child.logPath = TestOutputDir() + "/weston.log";
        weston_ = StartProcess({"weston", "--backend=headless-backend.so", "--use-pixman",
                                std::string("--socket=") + kWestonSocket},
                               ChildEnvironment({"XDG_RUNTIME_DIR=" + runtimeDir_}), child);
        std::string socket = runtimeDir_ + "/" + kWestonSocket;
        struct stat st;
        long long deadline = NowMs() + 15000;
        while (stat(socket.c_str(), &st) != 0) {
            if (NowMs() > deadline || !IsRunning(weston_)) {
                ADD_FAILURE() << "weston did not start; see " << child.logPath;
                return false;
            }
            usleep(20000);
        }
        extra->push_back(std::string("WAYLAND_DISPLAY=") + kWestonSocket);
        extra->push_back("XDG_RUNTIME_DIR=" + runtimeDir_);
        return true;
    }

    VirtualDisplay refusing_;
    pid_t weston_ = -1;
    std::string runtimeDir_;
};

}  // namespace

TEST_P(NoXDisplay, SaysWhyInOneLineAndEndsWithExitCode5) {
    const Environment& e = GetParam();
    std::string display;
    std::vector<std::string> extra = e.extra;
    if (e.display == kNobodyThere) display = UnusedDisplayName();
    if (e.display == kUnderWeston) {
        ASSERT_TRUE(StartWeston(&extra));
    }
    if (e.display == kAnswering) {
        ASSERT_TRUE(StartSession(kPlainXvfb));
        display = g_displayName;
    }
    // A home whose authority file is a FIFO without a writer; Xlib reads it
    // where XAUTHORITY is not set.
    std::string authority = getenv("XAUTHORITY") ? getenv("XAUTHORITY") : "";
    bool unsetAuthority = false;
    for (std::string& v : extra) {
        if (v != "HOME=@fifo") continue;
        unsetAuthority = getenv("XAUTHORITY") != nullptr;
        unsetenv("XAUTHORITY");
        std::string home = TestOutputDir() + "/fifo-home";
        mkdir(home.c_str(), 0700);
        std::string fifo = home + "/.Xauthority";
        unlink(fifo.c_str());
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0) << fifo;
        v = "HOME=" + home;
    }
    int fileLimit = e.freeDescriptors ? LimitLeavingFree(e.freeDescriptors) : 0;
    if (fileLimit) {
        std::string launcher = "prlimit --nofile=" + std::to_string(fileLimit) + " --";
        setenv("QUORLIN_E2E_LAUNCHER", launcher.c_str(), 1);
    }
    if (e.display == kRefusing) {
        std::string cookies;
        ASSERT_TRUE(StartRefusingDisplay(&refusing_, &cookies));
        display = refusing_.name;
        // The wrong cookie unless the row names a file of its own.
        bool named = false;
        for (const std::string& v : extra) named = named || v.rfind("XAUTHORITY=", 0) == 0;
        if (!named) extra.push_back("XAUTHORITY=" + cookies);
    }
    bool started = StartProgramOn(display.empty() ? nullptr : display.c_str(), extra);
    if (fileLimit) unsetenv("QUORLIN_E2E_LAUNCHER");
    if (unsetAuthority) setenv("XAUTHORITY", authority.c_str(), 1);
    ASSERT_TRUE(started);
    EXPECT_EQ(ExitCode(10000), 5);
    std::string said = ReadFile(TestOutputDir() + "/program.log");
    ASSERT_FALSE(said.empty()) << "nothing on stderr";
    EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line:\n" << said;
    EXPECT_EQ(said.rfind("quorlin: cannot open ", 0), 0u) << said;
    if (!display.empty()) {
        EXPECT_NE(said.find("\"" + display + "\""), std::string::npos) << "names it: " << said;
    }
    EXPECT_NE(said.find(e.why), std::string::npos) << said;
    if (fileLimit) {
        std::string figures = "(" + std::to_string(e.freeDescriptors) + " free of a limit of " +
                              std::to_string(fileLimit) + ", 4 needed)";
        EXPECT_NE(said.find(figures), std::string::npos) << figures << "\n" << said;
    }
    // Where the server answers, Wayland's XWayland is none of the cause.
    if (e.display != kAnswering) {
        EXPECT_NE(said.find("on a Wayland desktop quorlin runs through XWayland"),
                  std::string::npos)
            << said;
    }
}

INSTANTIATE_TEST_SUITE_P(Environments, NoXDisplay, ::testing::ValuesIn(kEnvironments),
                         [](const ::testing::TestParamInfo<Environment>& info) {
                             return std::string(info.param.name);
                         });

using X11Always = E2eTest;

// Asked for Wayland with an X display there: the window opens on the X
// display, and the program runs and ends there as always, saying nothing.
TEST_F(X11Always, AnXDisplayIsUsedWhateverTheEnvironmentAsks) {
    ASSERT_TRUE(StartSession(SessionOptions{}));
    ASSERT_TRUE(
        StartProgramOn(g_displayName.c_str(), {kWaylandDisplay, "SDL_VIDEODRIVER=wayland"}));
    WindowId w = WaitForTitledWindow(g_xdisplay, kProgramTitle, StartupTimeoutMs(), g_programPid);
    ASSERT_TRUE(w) << "no window on the X display; screen: " << SaveScreen("no-window");
    // The pointer rests at the centre of the 1024x768 screen, inside the
    // window at the top left: the key reaches it without a focus change.
    ASSERT_TRUE(PressKeys("Escape"));
    EXPECT_EQ(ExitCode(10000), 0);
    EXPECT_EQ(ReadFile(TestOutputDir() + "/program.log"), "");
}
