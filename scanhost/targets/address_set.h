// The addresses of a scan: one ascending set in which each address appears
// once, kept as intervals.
#pragma once

#include <cstdint>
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
// "198.18.0.1" for a host-order address.
std::string FormatAddress(uint32_t address);

// "198.18.0.1" or "198.18.0.1-198.18.0.9", as a target names the interval.
std::string FormatInterval(AddressInterval interval);

// The addresses in `intervals`.
uint64_t CountOf(const std::vector<AddressInterval>& intervals);
