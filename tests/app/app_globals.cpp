// Apart from program_state.cpp: a test on the real platform layer links this
// one alone.
#include "app_state.h"
#include "core_state.h"
#include "render_context.h"
#include "window_events.h"

void ResetAppGlobals() {
    ResetCoreGlobals();
    g_fullscreen = 0;
    g_pfnSwapInterval = nullptr;
}
