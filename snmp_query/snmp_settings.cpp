// ParseSnmpSettings: every text checked before any setting is taken.
#include "snmp_query/snmp_settings.h"

#include <cstring>

namespace {

bool Digit(char c) { return c >= '0' && c <= '9'; }

// "S", "S.", "S.F", ".F" with at most three fraction digits, in milliseconds.
bool ParseWait(const char* text, std::size_t length, int32_t& milliseconds) {
  std::size_t at = 0;
  int64_t whole = 0;
  std::size_t wholeDigits = 0;
  while (at < length && Digit(text[at])) {
    whole = whole * 10 + (text[at] - '0');
    if (whole > kMostWaitMilliseconds / 1000) return false;
    ++at;
    ++wholeDigits;
  }
  int64_t fraction = 0;
  std::size_t fractionDigits = 0;
  if (at < length && text[at] == '.') {
    ++at;
    while (at < length && Digit(text[at])) {
      if (++fractionDigits > 3) return false;  // finer than a millisecond
      fraction = fraction * 10 + (text[at] - '0');
      ++at;
    }
  }
  if (at != length || wholeDigits + fractionDigits == 0) return false;
  for (std::size_t i = fractionDigits; i < 3; ++i) fraction *= 10;
  const int64_t total = whole * 1000 + fraction;
  if (total <= 0 || total > kMostWaitMilliseconds) return false;
  milliseconds = static_cast<int32_t>(total);
  return true;
}

}  // namespace

bool ParseBoundedDecimal(const char* text, std::size_t length, int32_t most, int32_t& value) {
  if (length == 0) return false;
  // Counted in 64 bits: with `most` near the largest int32, one more digit
  // would overflow an int32 before the bound could refuse it.
  int64_t parsed = 0;
  for (std::size_t at = 0; at < length; ++at) {
    if (!Digit(text[at])) return false;
    parsed = parsed * 10 + (text[at] - '0');
    if (parsed > most) return false;
  }
  value = static_cast<int32_t>(parsed);
  return true;
}

bool ParseSnmpSettings(const SettingText& community, const SettingText& wait,
                       const SettingText& retries, SnmpSettings& settings) {
  SnmpSettings parsed = kDefaultSnmpSettings;
  if (community.set) {
    if (community.text == nullptr || community.length == 0 || community.length > kMostCommunity)
      return false;
    std::memcpy(parsed.community, community.text, community.length);
    parsed.communityLength = community.length;
  }
  if (wait.set &&
      (wait.text == nullptr || !ParseWait(wait.text, wait.length, parsed.waitMilliseconds)))
    return false;
  if (retries.set &&
      (retries.text == nullptr ||
       !ParseBoundedDecimal(retries.text, retries.length, kMostRetries, parsed.retries)))
    return false;
  settings = parsed;
  return true;
}

bool ParseSnmpPort(const SettingText& text, uint16_t& port) {
  if (!text.set) return true;
  int32_t value = 0;
  if (text.text == nullptr || !ParseBoundedDecimal(text.text, text.length, 65535, value) ||
      value == 0)
    return false;
  port = static_cast<uint16_t>(value);
  return true;
}
