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

std::size_t BerUnsignedContent(uint32_t value, uint8_t* out) {
  uint8_t backwards[5];
  std::size_t size = 0;
  do {
    backwards[size++] = static_cast<uint8_t>(value);
    value >>= 8;
  } while (value != 0);
  if ((backwards[size - 1] & 0x80) != 0) backwards[size++] = 0;
  for (std::size_t i = 0; i < size; ++i) out[i] = backwards[size - 1 - i];
  return size;
}

void BerWriter::Unsigned(uint32_t value) {
  uint8_t content[5];
  const std::size_t size = BerUnsignedContent(value, content);
  Bytes(content, size);
  Header(kBerInteger, size);
}

std::size_t BerWriter::Settle() {
  std::memmove(begin_, at_, Used());
  return Used();
}
