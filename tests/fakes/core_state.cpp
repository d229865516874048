/*
 * Resets the fake platform first, then the core's own variables.
 */
#include "core_state.h"

#include "fake_platform.h"

void ResetCoreState() {
    ResetFakePlatform();
    ResetCoreGlobals();
}
