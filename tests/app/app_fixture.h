// Start-of-program state for the platform shell's tests.
#pragma once

#include <gtest/gtest.h>

#include "fake_platform.h"
#include "recording_win32.h"

// A wglSwapIntervalEXT that logs its interval.
BOOL WINAPI RecordingSwapInterval(int interval);

class AppTest : public ::testing::Test {
  protected:
    void SetUp() override;
};
