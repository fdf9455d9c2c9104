// PingText.
#include "scanhost/columns/ping_text.h"

std::string PingText(uint32_t roundTripMicroseconds) {
  if (roundTripMicroseconds == kNoRoundTrip) return "";
  const uint32_t milliseconds = roundTripMicroseconds / 1000;
  if (milliseconds == 0) return "<1 ms";
  return std::to_string(milliseconds) + " ms";
}
