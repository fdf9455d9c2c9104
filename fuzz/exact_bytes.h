// The fuzz input copied into an allocation of exactly its size, so that
// AddressSanitizer stops any read past the bytes a reader was given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

inline std::unique_ptr<uint8_t[]> ExactBytes(const uint8_t* data, size_t size) {
  std::unique_ptr<uint8_t[]> copy(new uint8_t[size > 0 ? size : 1]);
  if (size > 0) std::memcpy(copy.get(), data, size);
  return copy;
}
