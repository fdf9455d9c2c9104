// Network byte order, written once: addresses as numbers (first octet
// highest, as scanhost and the ranges count them) and in the in_addr form
// that sockets, the resolver and netlink carry (octets in wire order).
// Header-only and without the C library, so the modules use it too.
#pragma once

#include <cstdint>
#include <cstring>

// Big-endian stores and loads, for packets built and read by hand.
inline void PutBigEndian16(uint8_t* at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value >> 8);
  at[1] = static_cast<uint8_t>(value);
}

inline void PutBigEndian32(uint8_t* at, uint32_t value) {
  PutBigEndian16(at, static_cast<uint16_t>(value >> 16));
  PutBigEndian16(at + 2, static_cast<uint16_t>(value));
}

inline uint32_t BigEndian32(const uint8_t* at) {
  return static_cast<uint32_t>(at[0]) << 24 | static_cast<uint32_t>(at[1]) << 16 |
         static_cast<uint32_t>(at[2]) << 8 | static_cast<uint32_t>(at[3]);
}

// The address a.b.c.d as a number.
constexpr uint32_t AddressOf(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
  return static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(b) << 16 |
         static_cast<uint32_t>(c) << 8 | d;
}

// An address number in in_addr form (what htonl gives).
inline uint32_t InAddrForm(uint32_t address) {
  uint8_t octets[4];
  PutBigEndian32(octets, address);
  uint32_t form = 0;
  std::memcpy(&form, octets, sizeof form);
  return form;
}

// An in_addr-form address as a number (what ntohl gives).
inline uint32_t HostOrder(uint32_t inAddrForm) {
  uint8_t octets[4];
  std::memcpy(octets, &inAddrForm, sizeof octets);
  return BigEndian32(octets);
}
