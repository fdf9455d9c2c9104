// Scan targets: addresses, CIDR blocks, ranges and host names, gathered into
// one ascending set of addresses in which each address appears once.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// Addresses here are host-order numbers (198.18.0.1 is 0xC6120001), so that
// ranges can be counted and walked; the scan hands them to plug-ins in
// network order.
struct AddressInterval {
  uint32_t first;
  uint32_t last;  // inclusive
};

inline bool operator==(const AddressInterval& a, const AddressInterval& b) {
  return a.first == b.first && a.last == b.last;
}

// Intervals gathered in any order, overlapping or not. They are sorted and
// merged now and then, so that memory follows the number of distinct ranges
// rather than the number of entries, and the whole costs n log n.
class IntervalCollector {
 public:
  void Add(AddressInterval interval);
  // Sorted, disjoint and non-adjacent; the collector is left empty.
  std::vector<AddressInterval> Take();
  size_t Held() const { return intervals_.size(); }

 private:
  void Merge();
  std::vector<AddressInterval> intervals_;
  size_t merged_ = 0;  // the leading intervals that are already merged
};

// A sorted set of disjoint, non-adjacent intervals: the addresses to scan.
class AddressSet {
 public:
  AddressSet() = default;
  // The addresses of `included` not in `excluded` (both sorted, disjoint and
  // non-adjacent, as IntervalCollector::Take gives them): one pass.
  AddressSet(const std::vector<AddressInterval>& included,
             const std::vector<AddressInterval>& excluded);

  // One interval in or out; cheap when it lies after every interval held
  // (addresses added in order), linear in the intervals otherwise. Many
  // targets in any order go through an IntervalCollector instead.
  void Add(AddressInterval interval);
  void Remove(AddressInterval interval);
  uint64_t Count() const { return count_; }
  // The address at position `index` (0 <= index < Count()) in ascending order.
  uint32_t At(uint64_t index) const;
  // The position of `address` in ascending order (At's inverse); false when
  // the set does not hold it.
  bool IndexOf(uint32_t address, uint64_t* index) const;
  const std::vector<AddressInterval>& Intervals() const { return intervals_; }

 private:
  std::vector<AddressInterval> intervals_;
  std::vector<uint64_t> startIndex_;  // position of each interval's first address
  uint64_t count_ = 0;

  void Reindex();
};

// Resolves a host name to IPv4 addresses (host order). Returns false with a
// reason when the name has no IPv4 address.
using HostResolver =
    std::function<bool(const std::string& name, uint32_t* address, std::string* error)>;

// The ranges above this many addresses need an explicit allowance.
constexpr uint64_t kLargeRange = 65536;

// Parses one target: "198.18.0.1", "198.18.0.0/28", "198.18.0.1-198.18.0.20",
// "198.18.0.1-20" or a host name (handed to `resolve`). Addresses are four
// decimal numbers without leading zeros; a target whose last label is a
// number (decimal or 0x hexadecimal) is taken for an address and refused
// when it is not one of that form, never handed to `resolve`.
bool ParseTarget(const std::string& text, const HostResolver& resolve, AddressInterval* interval,
                 std::string* error);

// Where the targets of one scan come from: the command line (already split)
// and list files ("-" is standard input), read as streams.
struct TargetSources {
  std::vector<std::string> targets;
  std::vector<std::string> lists;          // -iL
  std::vector<std::string> excluded;       // --exclude
  std::vector<std::string> excludeLists;   // --exclude-file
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

// Reads `file` to its end through a TargetSplitter. False with errno's
// message in `error` when the file cannot be read; true (and the reading
// stopped) when `each` asked to stop.
bool ReadTargets(std::FILE* file, const TargetSplitter::Handler& each, std::string* error);

// "198.18.0.1" for a host-order address.
std::string FormatAddress(uint32_t address);
