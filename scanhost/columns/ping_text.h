// The Ping column's text: the round-trip time of the discovery answer.
#pragma once

#include <cstdint>
#include <string>

#include "scanhost/discovery/round_trip.h"

// Whole milliseconds, cut down as Windows' ping shows them: "12 ms", and
// "<1 ms" below one; "" for kNoRoundTrip.
std::string PingText(uint32_t roundTripMicroseconds);
