// Puts every piece of process-wide state of the core back to its start value.
#pragma once

#include <gtest/gtest.h>

#include "fake_platform.h"
#include "recording_draw.h"

void ResetCoreState();

class CoreTest : public ::testing::Test {
  protected:
    void SetUp() override { ResetCoreState(); }
};
