// The harness itself: what every display test stands on must not leak
// servers or processes, and must not hand two tests the same display.
#include <gtest/gtest.h>

// After gtest: Xlib's macros (None, Bool) clash with its names.
#include <X11/Xlib.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "child_process.h"
#include "virtual_display.h"

namespace {

bool Answers(const std::string& name) {
    Display* d = XOpenDisplay(name.c_str());
    if (d) XCloseDisplay(d);
    return d != nullptr;
}

bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

TEST(VirtualDisplays, AtOnceGetTheirOwnNumbersAndEndWithTheirOwner) {
    VirtualDisplay a, b;
    std::string why;
    ASSERT_TRUE(StartVirtualDisplay({}, &a, &why)) << why;
    ASSERT_TRUE(StartVirtualDisplay({true, true}, &b, &why)) << why;
    EXPECT_NE(a.name, b.name);
    EXPECT_TRUE(Answers(a.name));
    EXPECT_TRUE(Answers(b.name));
    EXPECT_FALSE(WindowManagerRunning(a.name));
    EXPECT_TRUE(WindowManagerRunning(b.name));

    std::string work = b.workDir;
    pid_t server = b.server, manager = b.windowManager;
    StopVirtualDisplay(&b);
    EXPECT_NE(kill(server, 0), 0) << "the server was left running";
    EXPECT_NE(kill(manager, 0), 0) << "the window manager was left running";
    EXPECT_FALSE(Exists(work)) << "the private directory was left behind";
    EXPECT_TRUE(Answers(a.name)) << "stopping one display ended the other";
    StopVirtualDisplay(&a);
    EXPECT_FALSE(Answers(UnusedDisplayName()));
}

TEST(ChildProcesses, ReportExitCodesSignalsAndOutput) {
    int code = 0;
    pid_t pid = StartProcess({"sh", "-c", "exit 7"}, ProcessEnvironment({}), {});
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(WaitForExit(pid, 5000, &code));
    EXPECT_EQ(code, 7);

    pid = StartProcess({"sh", "-c", "kill -KILL $$"}, ProcessEnvironment({}), {});
    ASSERT_TRUE(WaitForExit(pid, 5000, &code));
    EXPECT_EQ(code, 128 + SIGKILL);

    EXPECT_EQ(RunTool({"sh", "-c", "exit 3"}, ProcessEnvironment({}), "/dev/null"), 3);
    EXPECT_EQ(RunTool({"no-such-tool-here"}, ProcessEnvironment({}), "/dev/null"), 127);
    EXPECT_EQ(ToolOutput({"sh", "-c", "echo out; echo err >&2; echo \"$QUORLIN_X\""},
                         {"QUORLIN_X=given"}),
              "out\ngiven\n");
    EXPECT_EQ(ChildEnvironment({"DISPLAY=:7"}).back(), "DISPLAY=:7");
    for (const std::string& e : ChildEnvironment({})) {
        EXPECT_NE(e.compare(0, 8, "DISPLAY="), 0) << "a child would inherit the display";
    }
}

TEST(ChildProcesses, StopEndsWhatTheChildStarted) {
    char file[] = "/tmp/quorlin-grandchild-XXXXXX";
    int fd = mkstemp(file);
    ASSERT_GE(fd, 0);
    close(fd);
    // A launcher that starts a long child of its own and waits on it.
    pid_t pid = StartProcess({"sh", "-c", std::string("sleep 100 & echo $! > ") + file + "; wait"},
                             ProcessEnvironment({}), {});
    ASSERT_GT(pid, 0);
    long grandchild = 0;
    long long deadline = NowMs() + 5000;
    while (grandchild <= 0 && NowMs() < deadline) {
        FILE* f = fopen(file, "r");
        if (f && fscanf(f, "%ld", &grandchild) != 1) grandchild = 0;
        if (f) fclose(f);
        usleep(10000);
    }
    ASSERT_GT(grandchild, 0);
    EXPECT_TRUE(IsRunning(pid));
    StopProcess(pid, 1000);
    EXPECT_FALSE(IsRunning(pid));
    // The grandchild is not ours to reap: gone, or a zombie on its way.
    deadline = NowMs() + 2000;
    std::string stat;
    do {
        stat.clear();
        FILE* f = fopen(("/proc/" + std::to_string(grandchild) + "/stat").c_str(), "r");
        if (f) {
            char line[512] = "";
            if (fgets(line, sizeof line, f)) stat = line;
            fclose(f);
        }
        if (stat.empty() || stat.find(") Z") != std::string::npos) break;
        usleep(10000);
    } while (NowMs() < deadline);
    EXPECT_TRUE(stat.empty() || stat.find(") Z") != std::string::npos)
        << "the launcher's child outlived the stop: " << stat;
    remove(file);
}

}  // namespace
