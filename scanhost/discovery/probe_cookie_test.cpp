// The probes' cookie: the keyed hash of address and port (vectors worked out
// apart, by OpenSSL's SIPHASH), different for each address, port and key.
#include "scanhost/discovery/probe_cookie.h"
#include "util/byte_order.h"

#include <gtest/gtest.h>

namespace {

CookieKey CountingKey() {
  CookieKey key{};
  for (size_t i = 0; i < sizeof key.bytes; ++i) key.bytes[i] = static_cast<uint8_t>(i);
  return key;
}

TEST(ProbeCookie, KeyedHashOfAddressAndPort) {
  // openssl mac -macopt hexkey:000102030405060708090a0b0c0d0e0f SIPHASH of
  // c6 12 07 0a 01 bb and of c6 12 07 0a 00 00: the first four bytes.
  EXPECT_EQ(ProbeCookie(CountingKey(), AddressOf(198, 18, 7, 10), 443), 0x364B4377u);
  EXPECT_EQ(EchoCookie(CountingKey(), AddressOf(198, 18, 7, 10)), 0xA2DDE130u);
}

TEST(ProbeCookie, CookiesDifferPerAddressPortAndKey) {
  const CookieKey key = CountingKey();
  CookieKey other = key;
  other.bytes[15] ^= 1;
  const uint32_t cookie = ProbeCookie(key, AddressOf(198, 18, 7, 10), 443);
  EXPECT_NE(cookie, ProbeCookie(key, AddressOf(198, 18, 7, 11), 443));
  EXPECT_NE(cookie, ProbeCookie(key, AddressOf(198, 18, 7, 10), 80));
  EXPECT_NE(cookie, ProbeCookie(other, AddressOf(198, 18, 7, 10), 443));
}

}  // namespace
