// ProbeCookie: the keyed hash of the address and port, cut to 32 bits.
#include "scanhost/discovery/probe_cookie.h"

uint32_t ProbeCookie(const CookieKey& key, uint32_t address, uint16_t port) {
  const uint8_t asked[6] = {
      static_cast<uint8_t>(address >> 24), static_cast<uint8_t>(address >> 16),
      static_cast<uint8_t>(address >> 8),  static_cast<uint8_t>(address),
      static_cast<uint8_t>(port >> 8),     static_cast<uint8_t>(port)};
  return static_cast<uint32_t>(SipHash24(key.bytes, asked, sizeof asked));
}
