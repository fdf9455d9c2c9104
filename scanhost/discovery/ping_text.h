// The Ping column's text: the round-trip time of the discovery answer.
#pragma once

#include <cstdint>
#include <string>

// No answer was timed (nothing sent, or no answer came).
constexpr uint32_t kNoRoundTrip = UINT32_MAX;

// Whole milliseconds, cut down as Windows' ping shows them: "12 ms", and
// "<1 ms" below one; "" for kNoRoundTrip.
std::string PingText(uint32_t roundTripMicroseconds);
