// Puts every process-wide variable of the measurement core, and the fake
// platform, back to their values at program start.
#pragma once

void ResetCoreState();
