// Platform step: milliseconds on a clock that never goes back, for the
// bounded waits of the modules.
#pragma once

#include <cstdint>

// Only differences between two readings mean anything.
int64_t NowMilliseconds();
