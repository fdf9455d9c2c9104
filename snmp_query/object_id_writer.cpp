// WriteObjectId: the subidentifiers through ByteReader, the text built in
// a buffer of its own and appended once whole.
#include "snmp_query/object_id_writer.h"

#include "plugin_api/byte_reader.h"
#include "plugin_api/column_text.h"
#include "plugin_api/decimal_text.h"
#include "snmp_query/reply_buffer.h"

namespace {

// Each received byte adds at most a dot and three digits (a one-byte arc)
// or a fifth of a dot and ten digits: the longest reply fits.
constexpr int32_t kMostText = 4 * kReplyCapacity + 8;

bool NextArc(ByteReader& reader, uint32_t* arc) {
  uint32_t value = 0;
  uint8_t byte = 0;
  do {
    if (!reader.Byte(&byte) || value > (0xFFFFFFFFu >> 7)) return false;
    value = (value << 7) | (byte & 0x7F);
  } while ((byte & 0x80) != 0);
  *arc = value;
  return true;
}

void PutNumber(char* text, int32_t& at, uint32_t value) {
  char digits[kMostDecimalDigits + 1];
  const std::size_t count = DecimalDigits(value, digits);
  for (std::size_t i = 0; i < count && at < kMostText; ++i) text[at++] = digits[i];
}

}  // namespace

void WriteObjectId(const SnmpValue& value, char* text, int32_t textSize) {
  if (value.bytes == nullptr || value.length <= 0) return;
  ByteReader reader(value.bytes, static_cast<std::size_t>(value.length));
  char dotted[kMostText + 1];
  int32_t at = 0;
  uint32_t first = 0;
  if (!NextArc(reader, &first)) return;
  // The first subidentifier holds two arcs: 40 x + y, x at most 2.
  const uint32_t top = first < 80 ? first / 40 : 2;
  PutNumber(dotted, at, top);
  dotted[at++] = '.';
  PutNumber(dotted, at, first - 40 * top);
  while (!reader.Empty()) {
    uint32_t arc = 0;
    if (!NextArc(reader, &arc) || at >= kMostText) return;
    dotted[at++] = '.';
    PutNumber(dotted, at, arc);
  }
  dotted[at] = '\0';
  AppendText(text, textSize, dotted, at);
}
