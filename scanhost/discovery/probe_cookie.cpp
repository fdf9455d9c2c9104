// ProbeCookie: the keyed hash of the address and port, cut to 32 bits.
#include "scanhost/discovery/probe_cookie.h"

#include "util/byte_order.h"

uint32_t ProbeCookie(const CookieKey& key, uint32_t address, uint16_t port) {
  uint8_t asked[6];
  PutBigEndian32(asked, address);
  PutBigEndian16(asked + 4, port);
  return static_cast<uint32_t>(SipHash24(key.bytes, asked, sizeof asked));
}
