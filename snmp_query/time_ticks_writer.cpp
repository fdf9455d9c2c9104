// ReadTimeTicks, FormatUptime and WriteUptime for the uptime column.
#include "snmp_query/time_ticks_writer.h"

#include "plugin_api/column_text.h"
#include "plugin_api/decimal_text.h"

std::optional<uint32_t> ReadTimeTicks(const SnmpValue& value) {
  if (value.bytes == nullptr || value.length <= 0) return std::nullopt;
  uint32_t ticks = 0;
  for (int32_t i = 0; i < value.length; ++i)
    ticks = static_cast<uint32_t>(ticks << 8) | value.bytes[i];
  return ticks;
}

namespace {

// Writes value right-aligned in `width` columns (it fits them), padded with
// `pad`.
char* PutNumber(char* at, uint32_t value, std::size_t width, char pad) {
  char digits[kMostDecimalDigits + 1];
  const std::size_t count = DecimalDigits(value, digits);
  for (std::size_t i = 0; i < width - count; ++i) *at++ = pad;
  for (std::size_t i = 0; i < count; ++i) *at++ = digits[i];
  return at;
}

}  // namespace

// "%4d days %02d:%02d:%02d", written by hand: days never exceeds 497.
UptimeText FormatUptime(uint32_t ticks) {
  const uint32_t seconds = ticks / 100;
  const uint32_t days = seconds / 86400;
  uint32_t rest = seconds - days * 86400;
  const uint32_t hours = rest / 3600;
  rest -= hours * 3600;
  const uint32_t minutes = rest / 60;
  const uint32_t secs = rest - minutes * 60;
  UptimeText text{};
  char* at = PutNumber(text.chars, days, 4, ' ');
  for (char c : {' ', 'd', 'a', 'y', 's', ' '}) *at++ = c;
  at = PutNumber(at, hours, 2, '0');
  *at++ = ':';
  at = PutNumber(at, minutes, 2, '0');
  *at++ = ':';
  PutNumber(at, secs, 2, '0');
  return text;
}

void WriteUptime(const SnmpValue& value, char* text, int32_t textSize) {
  const auto ticks = ReadTimeTicks(value);
  if (!ticks) return;
  const UptimeText uptime = FormatUptime(*ticks);
  AppendText(text, textSize, uptime.chars, textSize);
}
