// TypedJsonMember and the readers of the columns' texts.
#include "scanhost/output/typed_values.h"

#include <cctype>

#include "scanhost/columns/enterprise_registry.h"
#include "scanhost/modules/known_columns.h"
#include "scanhost/output/text_escaping.h"

namespace {

std::string UptimeSeconds(const std::string& text) {
  unsigned long long total = 0;
  return UptimeSecondsOf(text, &total) ? "\"uptime_seconds\":" + std::to_string(total) : "";
}

// "<alpha.lab.test><beta.lab.test>": each alias in angle brackets.
std::string AliasList(const std::string& text) {
  if (text.size() < 2 || text.front() != '<') return "";
  std::string list = "\"aliases\":[";
  size_t at = 1;
  bool first = true;
  while (at <= text.size()) {
    size_t end = text.find("><", at);
    if (end == std::string::npos) end = text.back() == '>' ? text.size() - 1 : text.size();
    list += (first ? "" : ",") + JsonString(text.substr(at, end - at));
    first = false;
    at = end + 2;
  }
  return list + "]";
}

// "12 ms", or "<1 ms" for less than a millisecond (given as 0), exactly as
// the Ping column writes them: the digits are copied into the JSON, so only
// a plain decimal of at most ten digits with no leading zero is taken.
std::string PingMilliseconds(const std::string& text) {
  if (text == "<1 ms") return "\"ping_ms\":0";
  const size_t digits = text.size() < 3 ? 0 : text.size() - 3;
  if (digits == 0 || digits > 10 || text.compare(digits, 3, " ms") != 0 || text[0] == '0')
    return "";
  for (size_t i = 0; i < digits; ++i)
    if (text[i] < '0' || text[i] > '9') return "";
  return "\"ping_ms\":" + text.substr(0, digits);
}

// Six colon-separated pairs of hexadecimal digits.
std::string HardwareAddress(const std::string& text) {
  if (text.size() != 17) return "";
  for (size_t i = 0; i < text.size(); ++i) {
    const bool colon = i % 3 == 2;
    if (colon ? text[i] != ':' : !std::isxdigit(static_cast<unsigned char>(text[i]))) return "";
  }
  return "\"mac\":\"" + text + "\"";
}

std::string ReadTypedValue(TypedValue value, const std::string& text) {
  switch (value) {
    case TypedValue::None:
      return "";
    case TypedValue::UptimeSeconds:
      return UptimeSeconds(text);
    case TypedValue::Aliases:
      return AliasList(text);
    case TypedValue::PingMilliseconds:
      return PingMilliseconds(text);
    case TypedValue::HardwareAddress:
      return HardwareAddress(text);
    case TypedValue::EnterpriseNumber: {
      uint32_t number = 0;
      return EnterpriseNumberInMaker(text, &number) ? "\"enterprise\":" + std::to_string(number)
                                                    : "";
    }
  }
  return "";
}

}  // namespace

// "  14 days 06:56:07", exactly as SystimeUp writes it: the days
// right-aligned in four columns without leading zeros, two digits each for
// the hours, minutes and seconds, and no more than 32-bit TimeTicks hold.
bool UptimeSecondsOf(const std::string& text, unsigned long long* total) {
  static const char kForm[] = "DDDD days HH:MM:SS";
  if (text.size() != sizeof kForm - 1) return false;
  unsigned long long days = 0, clock[3] = {0, 0, 0};
  bool daysBegun = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool digit = c >= '0' && c <= '9';
    const unsigned value = static_cast<unsigned>(c - '0');
    if (kForm[i] == 'D') {
      if (c == ' ' && !daysBegun && i + 1 < 4) continue;  // padding; the last column is a digit
      if (!digit || (!daysBegun && c == '0' && i + 1 < 4)) return false;
      daysBegun = true;
      days = days * 10 + value;
    } else if (kForm[i] == 'H' || kForm[i] == 'M' || kForm[i] == 'S') {
      if (!digit) return false;
      unsigned long long& part = clock[kForm[i] == 'H' ? 0 : kForm[i] == 'M' ? 1 : 2];
      part = part * 10 + value;
    } else if (c != kForm[i]) {
      return false;
    }
  }
  if (clock[0] > 23 || clock[1] > 59 || clock[2] > 59) return false;
  const unsigned long long seconds = ((days * 24 + clock[0]) * 60 + clock[1]) * 60 + clock[2];
  if (seconds > 0xFFFFFFFFULL / 100) return false;
  *total = seconds;
  return true;
}

std::string TypedJsonMember(const std::string& title, const std::string& text) {
  const KnownColumn* known = KnownColumnTitled(title);
  return known ? ReadTypedValue(known->value, text) : "";
}
