/*
 * Runs the test that the high half of g_state selects, one step per StepTest call. Both tests are
 * switches whose cases fall through, so a phase whose condition is met hands over within the same
 * call and the frame already shows the new phase. A phase that must still wait leaves the switch
 * or returns, and the next call resumes from g_state. The timed phases share g_phaseStart, which
 * is read afresh on entry to each.
 */
#include "measuring_modes.h"

#include <stdio.h>

#include "response_input.h"
#include "shared.h"
#include "stimulus.h"

int g_delayMs = 0;
DWORD g_phaseStart = 0;
float g_totalSeconds = 0.0f;
int g_trialCount = 0;
int g_sequenceCount = 0;
int g_runFrames = 0;
DWORD g_randomState = 1;

namespace {

const int kHoldMs = 3000;
const int kRunLength = 120;
const int kRowMax = 5;

const unsigned kModeMask = 0xFFFF0000u;

unsigned Phase() { return (unsigned)g_state & 0xFFFFu; }
void AdvancePhase() { g_state += 1; }
void RestartPhases() { g_state = (int)((unsigned)g_state & kModeMask); }

// Milliseconds since the phase began. The start reading is kept exact and the
// difference taken modulo 2^32, so phases and responses that span the
// clock's wrap (every 49.7 days of uptime) are measured like any other.
double ElapsedMs(DWORD reading) { return (double)(DWORD)(reading - g_phaseStart); }

// Must run before g_phaseStart is reloaded for the hold, while it still marks the turn to green.
// The count is raised before the division, so the first average divides by 1.
void MeasureResponse() {
    double seconds = ElapsedMs(timeGetTime()) * (double)kSecondsPerMs;
    snprintf(g_messageText, sizeof g_messageText, "Response time = %.3f", seconds);
    g_totalSeconds = (float)((double)g_totalSeconds + (double)(float)seconds);
    g_trialCount += 1;
    snprintf(g_averageText, sizeof g_averageText, "Average time   = %.3f",
             (double)g_totalSeconds / (double)g_trialCount);
}

void StepReactionTest() {
    bool green = false;
    unsigned phase = Phase();
    if (phase > 3) {  // unreachable; restart the trial rather than stall
        RestartPhases();
        phase = 0;
    }
    switch (phase) {
        case 0:
            snprintf(g_messageText, sizeof g_messageText, "              WAIT");
            // Gives 2000 to 3999 ms: the first value from state 1 is 41, for a wait of 2041 ms.
            g_delayMs = 2000 + NextRandom() % 2000;
            g_phaseStart = timeGetTime();
            AdvancePhase();
            [[fallthrough]];
        case 1:
            green = false;
            if ((double)g_delayMs > ElapsedMs(timeGetTime())) break;
            snprintf(g_messageText, sizeof g_messageText, "              PUSH");
            // A press made during red must not count as a response. A joystick button still held
            // does count, because it is polled.
            ClearResponseFlags();
            // Taken before the first green frame is drawn: the measured time
            // includes drawing and presenting it.
            g_phaseStart = timeGetTime();
            AdvancePhase();
            [[fallthrough]];
        case 2:
            green = true;
            if (!ResponsePresent()) break;
            MeasureResponse();
            g_delayMs = kHoldMs;
            g_phaseStart = timeGetTime();
            AdvancePhase();
            [[fallthrough]];
        default:  // 3, the hold
            green = true;
            // The frame that ends the hold is still drawn green; red begins with the next step.
            if (ElapsedMs(timeGetTime()) >= (double)g_delayMs) RestartPhases();
            break;
    }
    if (green) {
        DrawStimulus(0.0f, 1.0f, 0.0f, 1.0f);
    } else {
        DrawStimulus(1.0f, 0.0f, 0.0f, 1.0f);
    }
}

void StepFrameCount() {
    // Wraps instead of overflowing after 2^31 frames.
    g_sequenceCount = (int)((unsigned)g_sequenceCount + 1u);
    unsigned phase = Phase();
    if (phase > 2) {  // unreachable; re-arm rather than stall
        RestartPhases();
        phase = 0;
    }
    switch (phase) {
        case 0:
            // Discards the increment above, so the arming frame shows 0000.
            g_sequenceCount = 0;
            ClearResponseFlags();
            AdvancePhase();
            [[fallthrough]];
        case 1:
            snprintf(g_messageText, sizeof g_messageText, "%04d          PUSH", g_sequenceCount);
            if (!ResponsePresent()) return;
            g_runFrames = 0;
            AdvancePhase();
            [[fallthrough]];
        default:  // 2, the run
            snprintf(g_messageText, sizeof g_messageText, "%04d", g_sequenceCount);
            g_runFrames += 1;
            // The response frame is itself run frame 1, so the row grows from one to five squares
            // over five frames and stays at five through frame 120.
            DrawStimulusRow(g_runFrames < kRowMax ? g_runFrames : kRowMax);
            if (g_runFrames >= kRunLength) RestartPhases();
            break;
    }
}

}  // namespace

void StepTest() {
    if (((unsigned)g_state & kModeMask) == 0) {
        StepReactionTest();
    } else {
        StepFrameCount();
    }
}

int ToggleTestMode() {
    // The mask drops the phase: 0x00000002 becomes 0x00010000, which returns 1.
    g_state = (int)(((unsigned)g_state ^ 0x10000u) & kModeMask);
    return g_state >> 16;
}

int NextRandom() {
    g_randomState = g_randomState * 214013u + 2531011u;
    return (int)((g_randomState >> 16) & 0x7FFFu);
}
