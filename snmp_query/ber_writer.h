// The BER writer of SNMP messages, v1/v2c and v3 alike: elements written
// from the end of a buffer backwards, so each length is known once its
// content is.
#pragma once

#include <cstddef>
#include <cstdint>

#include "snmp_query/ber_tags.h"

// The bytes of a definite length: one below 128, else 0x81 or 0x82 and
// the length (no SNMP message reaches 65536 bytes).
constexpr std::size_t BerLengthSize(std::size_t length) {
  return length < 128 ? 1 : length < 256 ? 2 : 3;
}

// The content of a non-negative INTEGER in its fewest bytes (a leading
// zero when the top bit is set), at most 5; written to `out`, its size
// returned.
std::size_t BerUnsignedContent(uint32_t value, uint8_t* out);

class BerWriter {
 public:
  BerWriter(uint8_t* buffer, std::size_t capacity)
      : begin_(buffer), at_(buffer + capacity), end_(buffer + capacity) {}
  // False once anything did not fit; what follows is then not written.
  bool ok() const { return ok_; }
  std::size_t Used() const { return static_cast<std::size_t>(end_ - at_); }
  const uint8_t* Here() const { return at_; }

  void Bytes(const uint8_t* bytes, std::size_t length);
  void Zeros(std::size_t length);
  void Byte(uint8_t value) { Bytes(&value, 1); }
  // The tag and length of content already written, `length` bytes of it.
  void Header(uint8_t tag, std::size_t length);
  // Wraps everything written since `mark` (a Used() value) in one element.
  void Wrap(uint8_t tag, std::size_t mark) { Header(tag, Used() - mark); }
  void Octets(const uint8_t* bytes, std::size_t length);
  // A non-negative INTEGER in its fewest bytes.
  void Unsigned(uint32_t value);

  // Moves what was written to the start of the buffer; its size.
  std::size_t Settle();

 private:
  bool Room(std::size_t length);

  uint8_t* begin_;
  uint8_t* at_;
  uint8_t* end_;
  bool ok_ = true;
};
