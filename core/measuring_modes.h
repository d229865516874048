// The two measuring modes, one state machine advanced by exactly one step per
// rendered frame. Mode 0 is the reaction test (red wait, green PUSH, response
// time and average held for 3 s); mode 1 is the frame count with its row of
// squares.
#pragma once

#include "sys.h"

extern int g_delayMs;         // threshold of the current timed phase, ms
extern DWORD g_phaseStart;    // clock reading at which the timed phase began
extern float g_totalSeconds;  // sum of every measured response time, s
extern int g_trialCount;      // number of measured responses
extern int g_sequenceCount;   // mode-1 frame number on screen
extern int g_runFrames;       // mode-1 frames since the response, 1..120
extern DWORD g_randomState;   // state of NextRandom; 1 at start

// One step: reads the clock, may ask for a response, updates the message and
// average lines and the statistics, and draws the stimulus.
void StepTest();

// The other mode at phase 0; returns the new mode, 0 or 1.
int ToggleTestMode();

// Linear congruential generator: the next value from 0 to 32767.
int NextRandom();
