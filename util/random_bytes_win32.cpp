// RandomBytes with the C runtime's rand_s (RtlGenRandom underneath): it
// comes from msvcrt.dll, which every module imports already, so no
// library is added, and it works before CNG is loaded (SNMPv1 and v2c).
#define _CRT_RAND_S
#include "util/random_bytes.h"

#include <stdlib.h>

bool RandomBytes(uint8_t* out, std::size_t length) {
  for (std::size_t at = 0; at < length; at += 4) {
    unsigned int value = 0;
    if (rand_s(&value) != 0) return false;
    for (std::size_t i = 0; i < 4 && at + i < length; ++i)
      out[at + i] = static_cast<uint8_t>(value >> (8 * i));
  }
  return true;
}
