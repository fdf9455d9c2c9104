// The addresses of one scan: every target's, less the excluded ones, within
// the allowance for large scans.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scanhost/targets/address_set.h"
#include "scanhost/targets/target_grammar.h"

// The ranges above this many addresses need an explicit allowance.
constexpr uint64_t kLargeRange = 65536;
// Where the targets of one scan come from: the command line (already split)
// and list files ("-" is standard input), read as streams.
struct TargetSources {
  std::vector<std::string> targets;
  std::vector<std::string> lists;         // -iL
  std::vector<std::string> excluded;      // --exclude
  std::vector<std::string> excludeLists;  // --exclude-file
  std::string portOption;                 // named when a target carries a port
};

// Parses every target into `set` and takes every excluded address out of
// it; refuses more than kLargeRange addresses left unless `allowLarge`, and
// lists that hold no target when nothing else is given. The messages name
// the option, and the file and line of a bad target in a list.
bool BuildTargetSet(const TargetSources& sources, bool allowLarge, const HostResolver& resolve,
                    AddressSet* set, std::string* error);

bool BuildTargetSet(const std::vector<std::string>& targets,
                    const std::vector<std::string>& excluded, bool allowLarge,
                    const HostResolver& resolve, AddressSet* set, std::string* error);

bool BuildTargetSet(const std::vector<std::string>& targets, bool allowLarge,
                    const HostResolver& resolve, AddressSet* set, std::string* error);
