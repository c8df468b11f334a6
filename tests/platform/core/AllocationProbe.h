#pragma once
// Records the largest single operator-new request while tracking is on, to show that hostile
// sizes are refused before anything is allocated from them.

#include <cstddef>

namespace vorlix::test {

void StartAllocationTracking();
// Stops tracking and returns the largest request seen since the start.
std::size_t StopAllocationTracking();

} // namespace vorlix::test
