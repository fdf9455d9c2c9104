// The BER reader of SNMP messages, v1/v2c and v3 alike: type-length-value
// elements read through the checked ByteReader.
#pragma once

#include <cstddef>
#include <cstdint>

#include "plugin_api/byte_reader.h"
#include "snmp_query/ber_tags.h"

// An element's tag and its content, bounded by the content's own length.
struct BerElement {
  uint8_t tag = 0;
  ByteReader content;
};

// Reads a tag and a length: short form, or long form of 1 to 4 bytes
// (indefinite lengths are refused). The content is not taken.
inline bool ReadBerHeader(ByteReader& reader, uint8_t* tag, std::size_t* length) {
  uint8_t first = 0;
  if (!reader.Byte(tag) || !reader.Byte(&first)) return false;
  if ((first & 0x80) == 0) {
    *length = first;
    return true;
  }
  const uint8_t count = first & 0x7F;
  if (count == 0 || count > 4) return false;
  uint32_t value = 0;
  for (uint8_t i = 0; i < count; ++i) {
    uint8_t next = 0;
    if (!reader.Byte(&next)) return false;
    value = (value << 8) | next;
  }
  *length = value;
  return true;
}

// Reads a whole element, whose content must lie within the reader, and
// moves past it.
inline bool ReadBerElement(ByteReader& reader, BerElement* element) {
  std::size_t length = 0;
  return ReadBerHeader(reader, &element->tag, &length) && reader.Split(length, &element->content);
}

// Whether the element has `tag` and exactly the `size` bytes of `bytes` as content.
inline bool BerElementIs(const BerElement& element, uint8_t tag, const uint8_t* bytes,
                         std::size_t size) {
  if (element.tag != tag || element.content.Left() != size) return false;
  for (std::size_t i = 0; i < size; ++i)
    if (element.content.Here()[i] != bytes[i]) return false;
  return true;
}

// Reads an element that must carry `tag`; its content as a reader of its own.
inline bool ReadBerContent(ByteReader& reader, uint8_t tag, ByteReader* content) {
  BerElement element;
  if (!ReadBerElement(reader, &element) || element.tag != tag) return false;
  *content = element.content;
  return true;
}

// A non-negative INTEGER that fits 32 bits.
inline bool ReadBerUnsigned(ByteReader& reader, uint32_t* value) {
  ByteReader content;
  if (!ReadBerContent(reader, kBerInteger, &content) || content.Empty() || content.Left() > 5)
    return false;
  uint8_t byte = 0;
  content.Peek(&byte);
  if ((byte & 0x80) != 0) return false;
  if (content.Left() == 5) {
    content.Byte(&byte);
    if (byte != 0) return false;
  }
  uint32_t result = 0;
  while (content.Byte(&byte)) result = (result << 8) | byte;
  *value = result;
  return true;
}
