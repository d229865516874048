// The cost of one frame's own work, per frame: the test step and the two
// formatted lines with drawing stubbed (no rendering context, so the OpenGL
// calls do nothing), the text overlay's four lines on Mesa's software
// renderer, and the whole RenderFrame there. The clock, joystick and buffer
// swap are the controlled stand-ins of the tests: a swap presents nothing,
// and glFinish makes each iteration wait for the renderer to finish it.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <stdio.h>

#include "core_state.h"
#include "fake_platform.h"
#include "frame_cycle.h"
#include "gl_window.h"
#include "measuring_modes.h"
#include "overlay.h"
#include "shared.h"
#include "stimulus.h"

namespace {

const int kTextFont = 4;

void StartTest(int mode) {
    ResetCoreState();
    g_fake.clockMs = 1000000;
    g_fake.clockStepMs = 1;  // each reading 1 ms after the previous
    g_state = mode << 16;
    g_fps = 59.94f;
}

// A key every 50 frames: the test measures responses and runs its rows.
void UserInput(int64_t frame) {
    if (frame % 50 == 0) g_keyLatch = 1;
}

bool OpenBenchWindow(benchmark::State& state) {
    if (OpenGlWindow(640, 480)) {
        SetProjection(640, 480);
        return true;
    }
    state.SkipWithError("no OpenGL window (is DISPLAY set?)");
    return false;
}

void BM_StepAndFormat(benchmark::State& state) {
    StartTest((int)state.range(0));
    int64_t frame = 0;
    for (auto _ : state) {
        UserInput(frame++);
        StepTest();
        snprintf(g_modeText, sizeof g_modeText, "mode%d", g_state >> 16);
        snprintf(g_fpsText, sizeof g_fpsText, "fps:%.3f", (double)g_fps);
        benchmark::DoNotOptimize(g_messageText);
        benchmark::DoNotOptimize(g_fpsText);
    }
    state.counters["trials"] = g_trialCount;
}
BENCHMARK(BM_StepAndFormat)->ArgName("mode")->Arg(0)->Arg(1);

// The floor of every frame on this renderer: a clear and a finished pipeline.
void BM_ClearOnly(benchmark::State& state) {
    if (!OpenBenchWindow(state)) return;
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glFinish();
    }
    CloseGlWindow();
}
BENCHMARK(BM_ClearOnly)->Unit(benchmark::kMicrosecond);

void BM_Stimulus(benchmark::State& state) {
    if (!OpenBenchWindow(state)) return;
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        DrawStimulus(0.0f, 1.0f, 0.0f, 1.0f);
        glFinish();
    }
    CloseGlWindow();
}
BENCHMARK(BM_Stimulus)->Unit(benchmark::kMicrosecond);

// One line of n characters inside the overlay: the slope is the cost of a
// glyph, the intercept that of the overlay's state changes.
void BM_OverlayLine(benchmark::State& state) {
    if (!OpenBenchWindow(state)) return;
    char line[65];
    int n = (int)state.range(0);
    for (int i = 0; i < n; ++i) line[i] = "Response time = 0.250 "[i % 22];
    line[n] = '\0';
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        BeginOverlay(640, 480);
        glColor3f(1.0f, 1.0f, 1.0f);
        DrawString(10.0f, 40.0f, kTextFont, line);
        EndOverlay();
        glFinish();
    }
    CloseGlWindow();
}
BENCHMARK(BM_OverlayLine)
    ->ArgName("chars")
    ->Arg(0)
    ->Arg(16)
    ->Arg(64)
    ->Unit(benchmark::kMicrosecond);

// The four lines as the frame draws them in the hold, the longest texts.
void BM_OverlayFourLines(benchmark::State& state) {
    if (!OpenBenchWindow(state)) return;
    const char* lines[4] = {"mode0", "fps:1234.567", "Response time = 0.250",
                            "Average time   = 0.312"};
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        BeginOverlay(640, 480);
        glColor3f(1.0f, 1.0f, 1.0f);
        DrawString(10.0f, 20.0f, kTextFont, lines[0]);
        DrawString(10.0f, 40.0f, kTextFont, lines[1]);
        DrawString(220.0f, 120.0f, kTextFont, lines[2]);
        DrawString(220.0f, 140.0f, kTextFont, lines[3]);
        EndOverlay();
        glFinish();
    }
    CloseGlWindow();
}
BENCHMARK(BM_OverlayFourLines)->Unit(benchmark::kMicrosecond);

void BM_RenderFrame(benchmark::State& state) {
    if (!OpenBenchWindow(state)) return;
    StartTest((int)state.range(0));
    int64_t frame = 0;
    for (auto _ : state) {
        UserInput(frame++);
        RenderFrame();
        glFinish();
    }
    state.counters["trials"] = g_trialCount;
    CloseGlWindow();
}
BENCHMARK(BM_RenderFrame)->ArgName("mode")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The renderer the figures come from, for the report.
void DescribeRenderer() {
    if (!OpenGlWindow(64, 64)) return;
    const char* renderer = (const char*)glGetString(GL_RENDERER);
    const char* version = (const char*)glGetString(GL_VERSION);
    benchmark::AddCustomContext("gl_renderer", renderer ? renderer : "?");
    benchmark::AddCustomContext("gl_version", version ? version : "?");
    CloseGlWindow();
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    DescribeRenderer();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SDL_Quit();
    return 0;
}
