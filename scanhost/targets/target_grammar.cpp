// One target parsed into an interval, and texts cut into targets.
#include "scanhost/targets/target_grammar.h"

#include <algorithm>
#include <cctype>

namespace {

bool IsDigits(const std::string& text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// A decimal number of 1 to 3 digits (octets, prefix lengths) up to `max`,
// without leading zeros: the system's own parser reads 010 as octal 8.
bool ParseSmallNumber(const std::string& text, uint32_t max, uint32_t* value) {
  if (!IsDigits(text) || text.size() > 3 || (text.size() > 1 && text[0] == '0')) return false;
  const uint32_t number = static_cast<uint32_t>(std::stoul(text));
  if (number > max) return false;
  *value = number;
  return true;
}

// Strict dotted quad: four decimal octets, nothing else.
bool ParseAddress(const std::string& text, uint32_t* address) {
  uint32_t value = 0;
  size_t start = 0;
  for (int part = 0; part < 4; ++part) {
    const size_t dot = part < 3 ? text.find('.', start) : text.size();
    if (dot == std::string::npos) return false;
    uint32_t octet = 0;
    if (!ParseSmallNumber(text.substr(start, dot - start), 255, &octet)) return false;
    value = (value << 8) | octet;
    start = dot + 1;
  }
  *address = value;
  return true;
}

// A decimal, or a hexadecimal number with 0x (the forms inet_aton takes).
bool IsNumber(const std::string& text) {
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    return std::all_of(text.begin() + 2, text.end(),
                       [](unsigned char c) { return std::isxdigit(c); });
  return IsDigits(text);
}

// A target whose last label is a number is meant as an address (no top
// level domain is numeric), so it must be a dotted quad: the resolver would
// read 127.1, 0x7f000001 or 010.0.0.1 its own way.
bool LooksNumeric(const std::string& text) {
  std::string last = text;
  while (!last.empty() && last.back() == '.') last.pop_back();
  last = last.substr(last.rfind('.') == std::string::npos ? 0 : last.rfind('.') + 1);
  return (!last.empty() && IsNumber(last)) ||
         text.find_first_not_of("0123456789.") == std::string::npos;
}

bool IsHostName(const std::string& text) {
  if (text.empty() || text.size() > 253 || text.front() == '-' || text.front() == '.') return false;
  return std::all_of(text.begin(), text.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '.' || c == '_';
  });
}

}  // namespace

bool ParseTarget(const std::string& text, const HostResolver& resolve,
                 const std::string& portOption, AddressInterval* interval, std::string* error) {
  const auto fail = [&](const std::string& why) {
    *error = "invalid target '" + text + "': " + why;
    return false;
  };
  if (text.empty()) return fail("empty");
  // No address, range or host name is this long (names end at 253).
  if (text.size() > 253) {
    *error = "invalid target '" + text.substr(0, 40) + "...': longer than any address or host name";
    return false;
  }
  // ADDRESS:PORT, as other tools take it: the port is an option here.
  const size_t colon = text.find(':');
  if (colon != std::string::npos && colon > 0 && text.find(':', colon + 1) == std::string::npos &&
      IsDigits(text.substr(colon + 1)) && text.size() - colon - 1 <= 5)
    return fail(portOption.empty()
                    ? std::string("a port is no part of a target")
                    : "a port is no part of a target; give " + text.substr(0, colon) + " " +
                          portOption + " " + text.substr(colon + 1) +
                          " (the port the SNMP columns ask)");
  // No host name holds a colon: it is an IPv6 address (::1, fe80::1/64).
  if (colon != std::string::npos)
    return fail("an IPv6 address; the modules' interface carries IPv4 addresses only");

  const size_t slash = text.find('/');
  if (slash != std::string::npos) {
    uint32_t base = 0;
    uint32_t prefix = 0;
    if (!ParseAddress(text.substr(0, slash), &base)) return fail("not an IPv4 address before '/'");
    if (!ParseSmallNumber(text.substr(slash + 1), 32, &prefix))
      return fail("prefix length must be 0 to 32");
    const uint32_t hostBits =
        prefix == 0 ? 0xFFFFFFFFu : (prefix == 32 ? 0u : (1u << (32 - prefix)) - 1);
    *interval = {base & ~hostBits, (base & ~hostBits) | hostBits};
    return true;
  }

  const size_t dash = text.find('-');
  uint32_t first = 0;
  if (dash != std::string::npos && LooksNumeric(text.substr(0, dash)) &&
      !ParseAddress(text.substr(0, dash), &first))
    return fail("range start is not a dotted-decimal IPv4 address");
  if (dash != std::string::npos && ParseAddress(text.substr(0, dash), &first)) {
    const std::string end = text.substr(dash + 1);
    uint32_t last = 0;
    if (IsDigits(end)) {
      uint32_t octet = 0;
      if (!ParseSmallNumber(end, 255, &octet)) return fail("last octet must be 0 to 255");
      last = (first & 0xFFFFFF00u) | octet;
    } else if (!ParseAddress(end, &last)) {
      return fail("range end is not an IPv4 address or a last octet");
    }
    if (last < first) return fail("range ends before it starts");
    *interval = {first, last};
    return true;
  }

  uint32_t address = 0;
  if (ParseAddress(text, &address)) {
    *interval = {address, address};
    return true;
  }
  if (LooksNumeric(text))
    return fail("not an IPv4 address (four decimal numbers 0 to 255, no leading zeros)");
  if (!IsHostName(text)) return fail("not an address, range, CIDR block or host name");
  std::string why;
  if (!resolve || !resolve(text, &address, &why)) return fail(why.empty() ? "cannot resolve" : why);
  *interval = {address, address};
  return true;
}
bool TargetSplitter::EndTarget() {
  if (target_.empty() || stopped_) return !stopped_;
  stopped_ = !each_(target_, targetLine_);
  target_.clear();
  return !stopped_;
}

bool TargetSplitter::Feed(const char* data, size_t size) {
  for (size_t i = 0; i < size && !stopped_; ++i) {
    const char c = data[i];
    if (c == '\n') {
      inComment_ = false;
      EndTarget();
      ++line_;
    } else if (inComment_) {
      continue;
    } else if (c == '#') {
      inComment_ = true;
      EndTarget();
    } else if (c == ',' || std::isspace(static_cast<unsigned char>(c))) {
      EndTarget();
    } else {
      if (target_.empty()) targetLine_ = line_;
      if (target_.size() < kLongestTarget) target_ += c;
    }
  }
  return !stopped_;
}

bool TargetSplitter::Finish() { return EndTarget(); }

std::vector<std::string> SplitTargets(const std::string& text) {
  std::vector<std::string> targets;
  TargetSplitter splitter([&](const std::string& target, uint64_t) {
    targets.push_back(target);
    return true;
  });
  splitter.Feed(text.data(), text.size());
  splitter.Finish();
  return targets;
}
