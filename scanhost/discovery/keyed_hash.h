// SipHash-2-4 (Aumasson and Bernstein): a keyed hash of short inputs that
// nobody without the key can predict or invert, the one the kernel's own
// SYN cookies use.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr std::size_t kSipHashKeySize = 16;

// The hash of `length` bytes under `key`, key and result read little-endian
// as the reference implementation does.
uint64_t SipHash24(const uint8_t key[kSipHashKeySize], const uint8_t* bytes, std::size_t length);
