// BerWriter: bytes placed before what is already written.
#include "snmp_query/ber_writer.h"

#include <cstring>

bool BerWriter::Room(std::size_t length) {
  if (!ok_ || static_cast<std::size_t>(at_ - begin_) < length) return ok_ = false;
  return true;
}

void BerWriter::Bytes(const uint8_t* bytes, std::size_t length) {
  if (!Room(length)) return;
  at_ -= length;
  if (length != 0) std::memcpy(at_, bytes, length);
}

void BerWriter::Zeros(std::size_t length) {
  if (!Room(length)) return;
  at_ -= length;
  std::memset(at_, 0, length);
}

void BerWriter::Header(uint8_t tag, std::size_t length) {
  Byte(static_cast<uint8_t>(length));
  if (BerLengthSize(length) == 3) Byte(static_cast<uint8_t>(length >> 8));
  if (BerLengthSize(length) > 1) Byte(static_cast<uint8_t>(0x80 | (BerLengthSize(length) - 1)));
  Byte(tag);
}

void BerWriter::Octets(const uint8_t* bytes, std::size_t length) {
  Bytes(bytes, length);
  Header(kBerOctetString, length);
}

void BerWriter::Unsigned(uint32_t value) {
  const std::size_t mark = Used();
  do {
    Byte(static_cast<uint8_t>(value));
    value >>= 8;
  } while (value != 0);
  if (ok_ && (*at_ & 0x80) != 0) Byte(0);
  Wrap(kBerInteger, mark);
}

std::size_t BerWriter::Settle() {
  std::memmove(begin_, at_, Used());
  return Used();
}
