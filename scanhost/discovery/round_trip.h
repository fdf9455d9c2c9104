// What discovery says of an answer's round trip.
#pragma once

#include <cstdint>

// No answer was timed (nothing sent, or no answer came).
constexpr uint32_t kNoRoundTrip = UINT32_MAX;
