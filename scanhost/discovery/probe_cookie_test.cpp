// The probes' cookie.
#include "scanhost/discovery/probe_cookie.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t Address(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
  return static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(b) << 16 |
         static_cast<uint32_t>(c) << 8 | d;
}

TEST(ProbePackets, CookiesDifferPerAddressAndPerRun) {
  EXPECT_NE(ProbeCookie(Address(198, 18, 7, 10), 1), ProbeCookie(Address(198, 18, 7, 11), 1));
  EXPECT_NE(ProbeCookie(Address(198, 18, 7, 10), 1), ProbeCookie(Address(198, 18, 7, 10), 2));
}

}  // namespace
