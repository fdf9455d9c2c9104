// The decimal digits of a number, written without the C library: safe in a
// signal handler and in the modules, which bring no runtime of their own.
#pragma once

#include <cstddef>
#include <cstdint>

// The most digits a 32-bit number has.
constexpr std::size_t kMostDecimalDigits = 10;

// Writes the digits of `value`, most significant first and without leading
// zeros ("0" for zero), then a NUL, to `digits`; returns how many digits.
inline std::size_t DecimalDigits(uint32_t value, char (&digits)[kMostDecimalDigits + 1]) {
  char reversed[kMostDecimalDigits];
  std::size_t count = 0;
  do {
    reversed[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  for (std::size_t i = 0; i < count; ++i) digits[i] = reversed[count - 1 - i];
  digits[count] = '\0';
  return count;
}
