// The fixture of every end-to-end test, and waits on what the screen shows.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "child_process.h"
#include "frame_times.h"
#include "input.h"
#include "scene_probe.h"
#include "screen.h"
#include "screen_text.h"
#include "session.h"

// The four text lines: start points of the program's layout.
const int kModeX = 10, kModeY = 20;
const int kFpsX = 10, kFpsY = 40;
const int kMessageX = 220, kMessageY = 120;
const int kAverageX = 220, kAverageY = 140;

extern const char kWaitText[];  // "              WAIT"
extern const char kPushText[];  // "              PUSH"

using ShotTest = std::function<bool(const Shot&)>;

// Polls shots of w until `test` holds for one; that shot goes to *shot.
// On timeout the test fails with `what`, and the last shot is saved.
bool WaitForShot(WindowId w, const char* what, int timeoutMs, const ShotTest& test, Shot* shot);

// Watches w for durationMs: `test` must hold in every shot taken meanwhile;
// the first shot for which it does not is saved, and the test fails.
bool HoldsFor(WindowId w, const char* what, int durationMs, const ShotTest& test, Shot* shot);

// A response line "<label> = <seconds>" read back as seconds, or -1.
double ReadSeconds(const Shot& shot, int x, int y, const char* label);

class E2eTest : public ::testing::Test {
  protected:
    void TearDown() override;

    // A session, the program on it, its window shown and given the keys by
    // the server (no focus is asked for). The program's first frame is in
    // *first: mode 0 with the red square.
    WindowId Launch(const SessionOptions& options, Shot* first);

    // The program ends within timeoutMs; returns its exit code, or -1.
    int ExitCode(int timeoutMs);

    // When Launch started the program (NowMs): nothing of it happened before.
    long long startedMs_ = 0;
};
