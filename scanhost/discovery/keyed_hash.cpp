// SipHash24: two compression rounds per 8-byte word, four to finish.
#include "scanhost/discovery/keyed_hash.h"

namespace {

uint64_t Rotate(uint64_t value, int bits) { return value << bits | value >> (64 - bits); }

uint64_t LittleEndian64(const uint8_t* bytes, std::size_t count) {
  uint64_t value = 0;
  for (std::size_t i = 0; i < count; ++i) value |= static_cast<uint64_t>(bytes[i]) << (8 * i);
  return value;
}

struct SipState {
  uint64_t v0, v1, v2, v3;

  void Round() {
    v0 += v1;
    v1 = Rotate(v1, 13);
    v1 ^= v0;
    v0 = Rotate(v0, 32);
    v2 += v3;
    v3 = Rotate(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = Rotate(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = Rotate(v1, 17);
    v1 ^= v2;
    v2 = Rotate(v2, 32);
  }

  void Absorb(uint64_t word) {
    v3 ^= word;
    Round();
    Round();
    v0 ^= word;
  }
};

}  // namespace

uint64_t SipHash24(const uint8_t key[kSipHashKeySize], const uint8_t* bytes, std::size_t length) {
  const uint64_t k0 = LittleEndian64(key, 8);
  const uint64_t k1 = LittleEndian64(key + 8, 8);
  SipState state{k0 ^ 0x736F6D6570736575u, k1 ^ 0x646F72616E646F6Du, k0 ^ 0x6C7967656E657261u,
                 k1 ^ 0x7465646279746573u};
  const std::size_t whole = length - length % 8;
  for (std::size_t at = 0; at < whole; at += 8) state.Absorb(LittleEndian64(bytes + at, 8));
  // The last word: the bytes left over and the length's low byte on top.
  state.Absorb(LittleEndian64(bytes + whole, length % 8) | static_cast<uint64_t>(length & 0xFF)
                                                               << 56);
  state.v2 ^= 0xFF;
  for (int i = 0; i < 4; ++i) state.Round();
  return state.v0 ^ state.v1 ^ state.v2 ^ state.v3;
}
