// ProbeCookie.
#include "scanhost/discovery/probe_cookie.h"

uint32_t ProbeCookie(uint32_t address, uint32_t secret) {
  // A 32-bit mix (the finaliser of MurmurHash3): every bit of the address
  // and the secret moves about half the bits of the result.
  uint32_t mixed = address ^ secret;
  mixed ^= mixed >> 16;
  mixed *= 0x85EBCA6Bu;
  mixed ^= mixed >> 13;
  mixed *= 0xC2B2AE35u;
  mixed ^= mixed >> 16;
  return mixed;
}
