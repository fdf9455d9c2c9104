// A domain name in DNS wire form, for the tests that build DNS messages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Each dot-separated label behind its length byte, then the root's zero
// byte ("" is the root alone). No compression, no checks: tests build
// hostile names with it too.
inline std::vector<uint8_t> DnsWireName(const std::string& dotted) {
  std::vector<uint8_t> out;
  std::size_t at = 0;
  while (at < dotted.size()) {
    std::size_t dot = dotted.find('.', at);
    if (dot == std::string::npos) dot = dotted.size();
    out.push_back(static_cast<uint8_t>(dot - at));
    out.insert(out.end(), dotted.begin() + static_cast<long>(at),
               dotted.begin() + static_cast<long>(dot));
    at = dot + 1;
  }
  out.push_back(0);
  return out;
}
