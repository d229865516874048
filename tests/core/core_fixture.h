// Start-of-program state around each test of the core.
#pragma once

#include <gtest/gtest.h>

#include "core_state.h"
#include "fake_platform.h"
#include "recording_draw.h"

class CoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetCoreState();
        ClearDrawCalls();
    }
};
