// TypedJsonMember and the readers of the columns' texts.
#include "scanhost/output/typed_values.h"

#include <cctype>
#include <cstdio>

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

// "12 ms", or "<1 ms" for less than a millisecond (given as 0).
std::string PingMilliseconds(const std::string& text) {
  if (text == "<1 ms") return "\"ping_ms\":0";
  const size_t digits = text.find(" ms");
  if (digits == 0 || digits == std::string::npos || digits + 3 != text.size()) return "";
  for (size_t i = 0; i < digits; ++i)
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return "";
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
  }
  return "";
}

}  // namespace

// "  14 days 06:56:07" (days right-aligned in four columns).
bool UptimeSecondsOf(const std::string& text, unsigned long long* total) {
  unsigned days = 0, hours = 0, minutes = 0, seconds = 0;
  char tail = 0;
  if (std::sscanf(text.c_str(), "%u days %2u:%2u:%2u%c", &days, &hours, &minutes, &seconds,
                  &tail) != 4 ||
      hours > 23 || minutes > 59 || seconds > 59)
    return false;
  *total = ((days * 24ULL + hours) * 60 + minutes) * 60 + seconds;
  return true;
}

std::string TypedJsonMember(const std::string& title, const std::string& text) {
  const KnownColumn* known = KnownColumnTitled(title);
  return known ? ReadTypedValue(known->value, text) : "";
}
