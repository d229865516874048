// The test's state machine stepped frame by frame against a controlled clock.
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "core_fixture.h"
#include "measuring_modes.h"
#include "shared.h"

namespace {

const char kWait[] = "              WAIT";
const char kPush[] = "              PUSH";

unsigned PhaseOf(int state) { return (unsigned)state & 0xFFFF; }

// One step at clock reading `ms`, with every reading in the step at `ms`;
// returns the colour of the square it drew: 'R', 'G', or '-' for none.
char StepAt(DWORD ms) {
    g_fake.clockMs = ms;
    ClearDrawCalls();
    StepTest();
    EXPECT_LE(CountDrawCalls(kDrawStimulus), 1);
    const DrawCall* square = LastDrawCall(kDrawStimulus);
    if (!square) return '-';
    EXPECT_EQ(square->b, 0.0f);
    EXPECT_EQ(square->a, 1.0f);
    if (square->r == 1.0f && square->g == 0.0f) return 'R';
    if (square->r == 0.0f && square->g == 1.0f) return 'G';
    ADD_FAILURE() << "unexpected colour " << square->r << "," << square->g;
    return '?';
}

// Runs one mode-0 trial from phase 0 starting at `start`: the wait, a key
// `reactionMs` after green, the whole hold. Returns the wait it drew.
int RunTrial(DWORD start, DWORD reactionMs) {
    EXPECT_EQ(StepAt(start), 'R');
    EXPECT_STREQ(g_messageText, kWait);
    int wait = g_delayMs;
    EXPECT_EQ(StepAt(start + wait - 1), 'R');
    EXPECT_EQ(StepAt(start + wait), 'G');
    EXPECT_STREQ(g_messageText, kPush);
    g_keyLatch = 1;
    EXPECT_EQ(StepAt(start + wait + reactionMs), 'G');
    EXPECT_EQ(g_state, 3);
    DWORD holdStart = start + wait + reactionMs;
    EXPECT_EQ(StepAt(holdStart + 2999), 'G');
    EXPECT_EQ(g_state, 3);
    EXPECT_EQ(StepAt(holdStart + 3000), 'G');
    EXPECT_EQ(g_state, 0);
    return wait;
}

}  // namespace

TEST(NextRandom, FirstTenValuesAreFixed) {
    ResetCoreState();
    const int expected[10] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (int want : expected) EXPECT_EQ(NextRandom(), want);
}

using ReactionTest = CoreTest;

TEST_F(ReactionTest, TrialsWaitTheFixedSequenceAndShowTimesAndAverage) {
    const int waits[4] = {2041, 2467, 2334, 2500};
    const DWORD reactions[4] = {250, 300, 401, 193};
    const char* responses[4] = {"Response time = 0.250", "Response time = 0.300",
                                "Response time = 0.401", "Response time = 0.193"};
    const char* averages[4] = {"Average time   = 0.250", "Average time   = 0.275",
                               "Average time   = 0.317", "Average time   = 0.286"};
    DWORD t = 100000;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(RunTrial(t, reactions[i]), waits[i]);
        // The hold's last frame still shows the response; the average line
        // is drawn only while the word is 3, so it is left as it was.
        EXPECT_STREQ(g_messageText, responses[i]);
        EXPECT_STREQ(g_averageText, averages[i]);
        EXPECT_EQ(g_trialCount, i + 1);
        t += 20000;
    }
    EXPECT_EQ(StepAt(t), 'R');
    EXPECT_STREQ(g_messageText, kWait);
    EXPECT_EQ(g_delayMs, 3169);
}

// The total is kept in single precision: each time is rounded to single,
// added in double and the sum stored rounded to single. 150 and 165 ms then
// sum to 0.31499999761581421 s, whose half shows as 0.157; the exact sum,
// or one of unrounded times, would show 0.158.
TEST_F(ReactionTest, AverageFollowsTheSinglePrecisionTotal) {
    const struct {
        DWORD first, second;
        const char* average;
    } cases[] = {
        {150, 165, "Average time   = 0.157"},
        {100, 125, "Average time   = 0.112"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.average);
        ResetCoreState();
        RunTrial(100000, c.first);
        RunTrial(120000, c.second);
        EXPECT_EQ(g_trialCount, 2);
        EXPECT_STREQ(g_averageText, c.average);
    }
}

TEST_F(ReactionTest, FirstStepShowsWaitRedAndEntersTheWait) {
    EXPECT_EQ(StepAt(5000), 'R');
    EXPECT_STREQ(g_messageText, kWait);
    EXPECT_EQ(g_delayMs, 2041);
    EXPECT_EQ(g_phaseStart, 5000u);
    EXPECT_EQ(g_state, 1);
    EXPECT_STREQ(g_averageText, "");
}

TEST_F(ReactionTest, ResponseSeenInTheStepThatTurnsGreenIsMeasuredThere) {
    StepAt(1000);
    SetFakeJoystick(0x8000, 0x8000, 0x1);  // button 1 held through the change
    // Readings a millisecond apart: the go start and the response.
    g_fake.clockMs = 1000 + 2041;
    g_fake.clockStepMs = 1;
    ClearDrawCalls();
    StepTest();
    EXPECT_EQ(g_state, 3);
    EXPECT_EQ(CountDrawCalls(kDrawStimulus), 1);
    EXPECT_EQ(LastDrawCall(kDrawStimulus)->g, 1.0f);
    EXPECT_STREQ(g_messageText, "Response time = 0.001");
    EXPECT_STREQ(g_averageText, "Average time   = 0.001");
    EXPECT_EQ(g_trialCount, 1);
}

TEST_F(ReactionTest, ALateFirstGreenStepCountsFromItsOwnReading) {
    // The first step after the wait has run out comes `lateMs` after the
    // wait's scheduled end (a long frame, a busy machine); the response
    // comes 250 ms after that step. The time shown is the 250 ms since the
    // green square could first be drawn, not the time since the wait ended.
    for (DWORD lateMs : {0u, 1u, 40u, 999u, 5000u}) {
        SCOPED_TRACE(lateMs);
        ResetCoreState();
        StepAt(1000);
        ASSERT_EQ(g_delayMs, 2041);
        EXPECT_EQ(StepAt(1000 + 2040), 'R');
        DWORD greenAt = 1000 + 2041 + lateMs;
        EXPECT_EQ(StepAt(greenAt), 'G');
        EXPECT_EQ(g_phaseStart, greenAt);
        EXPECT_EQ(StepAt(greenAt + 249), 'G');
        EXPECT_EQ(g_state, 2);
        g_keyLatch = 1;
        StepAt(greenAt + 250);
        EXPECT_STREQ(g_messageText, "Response time = 0.250");
        EXPECT_STREQ(g_averageText, "Average time   = 0.250");
    }
}

TEST_F(ReactionTest, InputBeforeGreenIsForgotten) {
    StepAt(1000);
    g_keyLatch = 1;
    g_mouseDown = 1;  // a button held down through the change
    EXPECT_EQ(StepAt(1000 + 2041), 'G');
    EXPECT_EQ(g_state, 2);
    EXPECT_EQ(StepAt(1000 + 2500), 'G');
    EXPECT_EQ(g_state, 2) << "an early press counted";
    EXPECT_EQ(g_trialCount, 0);
}

TEST_F(ReactionTest, InputDuringTheHoldHasNoEffect) {
    StepAt(0);
    StepAt(2041);
    g_mouseDown = 1;
    StepAt(2041 + 300);
    ASSERT_EQ(g_state, 3);
    for (DWORD t = 2400; t < 2041 + 300 + 3000; t += 400) {
        g_keyLatch = 1;
        g_mouseDown = 1;
        StepAt(t);
        EXPECT_EQ(g_state, 3);
    }
    EXPECT_EQ(g_trialCount, 1);
    EXPECT_STREQ(g_messageText, "Response time = 0.300");
}

TEST_F(ReactionTest, JoystickIsReadOnlyWhileWaitingForAResponse) {
    StepAt(0);
    StepAt(1000);
    EXPECT_EQ(g_fake.joyReads, 0) << "read during the red wait";
    StepAt(2041);
    EXPECT_EQ(g_fake.joyReads, 1);
    g_keyLatch = 1;
    StepAt(2100);
    EXPECT_EQ(g_fake.joyReads, 1) << "read although a flag answered";
    StepAt(3000);
    EXPECT_EQ(g_fake.joyReads, 1) << "read during the hold";
}

TEST_F(ReactionTest, TimingSpansTheClockWrapAndHighReadings) {
    struct Case {
        DWORD start;
        const char* name;
    };
    const Case cases[] = {
        {0xFFFFFFFFu - 1000u, "wait spans the wrap"},
        {0xFFFFFFFFu - 2041u - 100u, "response spans the wrap"},
        {0xFFFFFFFFu - 2041u - 250u - 1000u, "hold spans the wrap"},
        {0x80000001u, "reading above 2^31"},
        {(1u << 24) + 1u, "reading above 2^24"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetCoreState();
        EXPECT_EQ(StepAt(c.start), 'R');
        EXPECT_EQ(StepAt(c.start + 2040), 'R');
        EXPECT_EQ(StepAt(c.start + 2041), 'G');
        g_keyLatch = 1;
        StepAt(c.start + 2041 + 250);
        EXPECT_STREQ(g_messageText, "Response time = 0.250");
        EXPECT_EQ(StepAt(c.start + 2041 + 250 + 2999), 'G');
        EXPECT_EQ(g_state, 3);
        StepAt(c.start + 2041 + 250 + 3000);
        EXPECT_EQ(g_state, 0);
    }
}

TEST_F(ReactionTest, LongResponsesAreExactToTheMillisecond) {
    const struct {
        DWORD ms;
        const char* text;
    } cases[] = {
        {0, "Response time = 0.000"},
        {999, "Response time = 0.999"},
        {65432, "Response time = 65.432"},
        {3600000, "Response time = 3600.000"},
        // The constant is a hair above 0.001: exact only below about 2.9 hours.
        {0xFFFFFFFFu, "Response time = 4294967.499"},
    };
    for (const auto& c : cases) {
        ResetCoreState();
        StepAt(7);
        StepAt(7 + 2041);
        g_keyLatch = 1;
        StepAt(7 + 2041 + c.ms);
        EXPECT_STREQ(g_messageText, c.text);
        EXPECT_LT(strlen(g_averageText), (size_t)kTextLineSize);
    }
}

TEST_F(ReactionTest, TabInEveryPhaseStartsModeOneAndKeepsTheTotals) {
    for (unsigned phase = 0; phase <= 3; ++phase) {
        SCOPED_TRACE(phase);
        ResetCoreState();
        g_totalSeconds = 1.5f;
        g_trialCount = 3;
        strcpy(g_averageText, "Average time   = 0.500");
        g_state = (int)phase;
        EXPECT_EQ(ToggleTestMode(), 1);
        EXPECT_EQ(g_state, 0x10000);
        StepAt(100);
        EXPECT_EQ(CountDrawCalls(kDrawStimulus), 0);
        EXPECT_STREQ(g_messageText, "0000          PUSH");
        EXPECT_EQ(g_trialCount, 3);
        EXPECT_EQ(g_totalSeconds, 1.5f);
        EXPECT_STREQ(g_averageText, "Average time   = 0.500");
    }
}

TEST_F(ReactionTest, BackToModeZeroStartsAFreshTrialWithTheNextWait) {
    StepAt(0);  // the first trial draws 2041
    ToggleTestMode();
    StepAt(10);
    EXPECT_EQ(ToggleTestMode(), 0);
    EXPECT_EQ(g_state, 0);
    EXPECT_EQ(StepAt(20), 'R');
    EXPECT_EQ(g_delayMs, 2467);
    EXPECT_STREQ(g_messageText, kWait);
}

TEST_F(ReactionTest, TheTabKeyItselfNeverCountsAsAResponse) {
    // The window procedure latches every key-down, Tab included, before
    // switching the mode; the latch is cleared before it is asked.
    StepAt(0);
    StepAt(2041);
    ToggleTestMode();
    ToggleTestMode();
    g_keyLatch = 1;
    StepAt(3000);
    EXPECT_EQ(g_state, 1);
    StepAt(3000 + 2467);
    EXPECT_EQ(g_state, 2) << "the Tab's latch survived the change to green";
}

TEST_F(ReactionTest, PhaseOutOfRangeRestartsTheTrial) {
    g_state = 7;
    EXPECT_EQ(StepAt(0), 'R');
    EXPECT_EQ(g_state, 1);
    EXPECT_STREQ(g_messageText, kWait);
    g_state = 0x10000 | 9;
    StepAt(10);
    EXPECT_EQ(g_state, 0x10001);
    EXPECT_STREQ(g_messageText, "0000          PUSH");
}

using FrameCountTest = CoreTest;

TEST_F(FrameCountTest, CountsFramesThenRunsTheGrowingRowFor120Frames) {
    ToggleTestMode();
    for (int n = 0; n < 7; ++n) {
        StepAt(0);
        char want[32];
        snprintf(want, sizeof want, "%04d          PUSH", n);
        EXPECT_STREQ(g_messageText, want);
        EXPECT_EQ(g_drawCallCount, 0);
        EXPECT_EQ(PhaseOf(g_state), 1u);
    }
    g_mouseDown = 1;
    for (int frame = 1; frame <= 120; ++frame) {
        StepAt(0);
        char want[32];
        snprintf(want, sizeof want, "%04d", 6 + frame);
        ASSERT_STREQ(g_messageText, want) << frame;
        ASSERT_EQ(CountDrawCalls(kDrawRow), 1);
        EXPECT_EQ(LastDrawCall(kDrawRow)->count, frame < 5 ? frame : 5) << frame;
        EXPECT_EQ(g_runFrames, frame);
        EXPECT_EQ(PhaseOf(g_state), frame < 120 ? 2u : 0u) << frame;
    }
    // Arming clears the mouse flag, so the next cycle waits again.
    StepAt(0);
    EXPECT_STREQ(g_messageText, "0000          PUSH");
    EXPECT_EQ(g_mouseDown, 0);
    StepAt(0);
    EXPECT_STREQ(g_messageText, "0001          PUSH");
    EXPECT_EQ(g_state >> 16, 1);
}

TEST_F(FrameCountTest, HeldJoystickRespondsInEveryCyclesFirstStep) {
    ToggleTestMode();
    SetFakeJoystick(0x8000, 0, 0);  // stick up
    for (int cycle = 0; cycle < 2; ++cycle) {
        for (int n = 0; n < 120; ++n) {
            StepAt(0);
            char want[8];
            snprintf(want, sizeof want, "%04d", n);
            ASSERT_STREQ(g_messageText, want) << cycle;
        }
    }
}

TEST_F(FrameCountTest, FiveDigitNumbersPushTheWordRight) {
    ToggleTestMode();
    StepAt(0);
    g_sequenceCount = 9998;
    StepAt(0);
    EXPECT_STREQ(g_messageText, "9999          PUSH");
    StepAt(0);
    EXPECT_STREQ(g_messageText, "10000          PUSH");
}

TEST_F(FrameCountTest, TabDuringARunCutsItShort) {
    ToggleTestMode();
    StepAt(0);
    g_keyLatch = 1;
    StepAt(0);
    StepAt(0);
    ASSERT_EQ(g_runFrames, 2);
    EXPECT_EQ(ToggleTestMode(), 0);
    EXPECT_EQ(StepAt(0), 'R');
    EXPECT_STREQ(g_messageText, kWait);
    EXPECT_EQ(g_delayMs, 2041);
    EXPECT_EQ(g_trialCount, 0);
}
