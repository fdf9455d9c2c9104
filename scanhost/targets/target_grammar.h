// Targets as users write them: addresses, CIDR blocks, ranges and host
// names, separated by commas, blanks or line ends, with # comments.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "scanhost/targets/address_set.h"

// Resolves a host name to IPv4 addresses (host order). Returns false with a
// reason when the name has no IPv4 address.
using HostResolver =
    std::function<bool(const std::string& name, uint32_t* address, std::string* error)>;
// Parses one target: "198.18.0.1", "198.18.0.0/28", "198.18.0.1-198.18.0.20",
// "198.18.0.1-20" or a host name (handed to `resolve`). Addresses are four
// decimal numbers without leading zeros; a target whose last label is a
// number (decimal or 0x hexadecimal) is taken for an address and refused
// when it is not one of that form, never handed to `resolve`. ADDRESS:PORT
// is refused with a hint naming `portOption`, the option that sets the port.
bool ParseTarget(const std::string& text, const HostResolver& resolve,
                 const std::string& portOption, AddressInterval* interval, std::string* error);
// Cuts a text given in pieces into targets as users write them: separated by
// commas, blanks or line ends; from a '#' to the end of its line is a
// comment. Each target goes to `each` with the line it began on (from 1);
// `each` returns false to stop. Memory stays bounded whatever the input:
// a target longer than kLongestTarget is handed on cut to that length.
class TargetSplitter {
 public:
  static constexpr size_t kLongestTarget = 1024;
  using Handler = std::function<bool(const std::string& target, uint64_t line)>;

  explicit TargetSplitter(Handler each) : each_(std::move(each)) {}
  // False once `each` has asked to stop.
  bool Feed(const char* data, size_t size);
  bool Finish();

 private:
  bool EndTarget();
  Handler each_;
  std::string target_;
  uint64_t line_ = 1;
  uint64_t targetLine_ = 1;
  bool inComment_ = false;
  bool stopped_ = false;
};

// The targets of a list as users write them (TargetSplitter's rules).
std::vector<std::string> SplitTargets(const std::string& text);
