// Counts the heap allocations that this thread makes between a start and a
// stop: every malloc-family call and every operator new, whatever library
// makes it. Interposed in the test binary; under AddressSanitizer its
// allocator hooks do the counting instead.
#pragma once

void StartCountingAllocations();

// Allocations since the start; counting stops.
long StopCountingAllocations();
