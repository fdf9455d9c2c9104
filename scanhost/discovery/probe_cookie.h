// The probes' cookie: a number only this run can tie to an address, carried
// by the echo payload and the SYN's sequence number and checked in answers.
// It is keyed (SipHash-2-4 under 128 random bits drawn per run): a host that
// reads its own cookie learns nothing of another address's.
#pragma once

#include <cstdint>

#include "scanhost/discovery/keyed_hash.h"

struct CookieKey {
  uint8_t bytes[kSipHashKeySize];
};

// The cookie of the SYN to `address` and `port`.
uint32_t ProbeCookie(const CookieKey& key, uint32_t address, uint16_t port);

// The cookie of the echo request to `address`, which has no port.
inline uint32_t EchoCookie(const CookieKey& key, uint32_t address) {
  return ProbeCookie(key, address, 0);
}
