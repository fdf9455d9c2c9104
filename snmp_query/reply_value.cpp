// FindReplyValue: a bounds-checked walk of the reply's BER structure.
#include "snmp_query/reply_value.h"

#include <cstddef>

namespace {

constexpr std::size_t kFixedValueOffset = 40;

// The fixed layout of a reply to a request of `requestSize` bytes: the
// echoed community moves everything after it, and a request whose message
// needs a long-form length is answered with one of the same form.
struct FixedLayout {
  std::size_t valueOffset;
  uint8_t outerLengthForm;  // below 0x80: short form, any length
};

FixedLayout LayoutFor(int32_t requestSize) {
  const std::size_t size = requestSize > 0 ? static_cast<std::size_t>(requestSize) : kRequestSize;
  FixedLayout layout{kFixedValueOffset + size - kRequestSize, 0};
  if (size - 2 >= 128) layout.outerLengthForm = size - 3 < 256 ? 0x81 : 0x82;
  return layout;
}

bool SameLengthForm(uint8_t reply, uint8_t request) {
  return request < 0x80 ? reply < 0x80 : reply == request;
}

// The value where the fixed layout puts it, only when all of it was received.
std::optional<ReplyValue> FixedLayoutValue(const ReceivedReply& reply, const FixedLayout& layout) {
  const std::size_t received = static_cast<std::size_t>(reply.received);
  if (received < 2 || !SameLengthForm(reply.bytes[1], layout.outerLengthForm)) return std::nullopt;
  if (received < layout.valueOffset) return std::nullopt;
  const std::size_t length = reply.bytes[layout.valueOffset - 1];
  if (received - layout.valueOffset < length) return std::nullopt;
  return ReplyValue{reply.bytes + layout.valueOffset, static_cast<int32_t>(length),
                    reply.bytes[layout.valueOffset - 2]};
}

// One type-length-value element inside [begin, end).
struct Element {
  const uint8_t* content;
  std::size_t length;
  const uint8_t* next;  // first byte after the element
};

// Reads the element starting at `at`; fails unless the header and the whole
// content lie inside `end`. Lengths: short form, or long form of 1 to 4 bytes.
bool ReadElement(const uint8_t* at, const uint8_t* end, Element* element) {
  if (end - at < 2) return false;
  const uint8_t first = at[1];
  const uint8_t* cursor = at + 2;
  std::size_t length = first;
  if (first & 0x80) {
    const std::size_t count = first & 0x7F;
    if (count == 0 || count > 4 || static_cast<std::size_t>(end - cursor) < count) return false;
    length = 0;
    for (std::size_t i = 0; i < count; ++i) length = (length << 8) | *cursor++;
  }
  if (static_cast<std::size_t>(end - cursor) < length) return false;
  element->content = cursor;
  element->length = length;
  element->next = cursor + length;
  return true;
}

// Steps over `count` elements inside [*at, end).
bool Skip(const uint8_t** at, const uint8_t* end, int count) {
  Element element;
  for (int i = 0; i < count; ++i) {
    if (!ReadElement(*at, end, &element)) return false;
    *at = element.next;
  }
  return true;
}

bool IsZeroInteger(const Element& element) {
  for (std::size_t i = 0; i < element.length; ++i)
    if (element.content[i] != 0) return false;
  return true;
}

}  // namespace

std::optional<ReplyValue> FindReplyValue(const ReceivedReply& reply) {
  if (reply.bytes == nullptr || reply.received <= 0) return std::nullopt;
  const uint8_t* const begin = reply.bytes;
  const uint8_t* const end = begin + reply.received;
  const FixedLayout layout = LayoutFor(reply.requestSize);

  Element message, pdu, status, bindings, binding, value;
  if (!ReadElement(begin, end, &message)) return FixedLayoutValue(reply, layout);
  const uint8_t* at = message.content;
  const uint8_t* const messageEnd = message.next;
  if (!Skip(&at, messageEnd, 2) || !ReadElement(at, messageEnd, &pdu))  // version, community
    return FixedLayoutValue(reply, layout);
  at = pdu.content;
  if (!Skip(&at, pdu.next, 1) || !ReadElement(at, pdu.next, &status))  // request-id
    return FixedLayoutValue(reply, layout);
  at = status.next;
  if (!Skip(&at, pdu.next, 1) || !ReadElement(at, pdu.next, &bindings))  // error-index
    return FixedLayoutValue(reply, layout);
  at = bindings.content;
  if (!ReadElement(at, bindings.next, &binding)) return FixedLayoutValue(reply, layout);
  at = binding.content;
  if (!Skip(&at, binding.next, 1) || !ReadElement(at, binding.next, &value))  // name
    return FixedLayoutValue(reply, layout);
  // SNMPv2's noSuchObject, noSuchInstance and endOfMibView: no value at all.
  const uint8_t tag = *at;
  if (tag >= 0x80 && tag <= 0x82) return std::nullopt;

  const bool fixedLayout = value.content == begin + layout.valueOffset &&
                           value.content[-1] == value.length;
  if (!fixedLayout && !IsZeroInteger(status)) return std::nullopt;
  return ReplyValue{value.content, static_cast<int32_t>(value.length), tag};
}
