// The address set and the collector that sorts and merges its intervals.
#include "scanhost/targets/address_set.h"

#include <algorithm>

void IntervalCollector::Add(AddressInterval interval) {
  intervals_.push_back(interval);
  // Merging whenever the unmerged tail outgrows the merged part keeps the
  // memory within about twice the distinct ranges, at n log n in all.
  if (intervals_.size() - merged_ > std::max<size_t>(merged_, 4096)) Merge();
}

void IntervalCollector::Merge() {
  std::sort(intervals_.begin(), intervals_.end(),
            [](const AddressInterval& a, const AddressInterval& b) { return a.first < b.first; });
  // Overlapping and touching intervals become one, so that each address is once.
  size_t kept = 0;
  for (const AddressInterval& next : intervals_) {
    if (kept > 0 && uint64_t{next.first} <= uint64_t{intervals_[kept - 1].last} + 1)
      intervals_[kept - 1].last = std::max(intervals_[kept - 1].last, next.last);
    else
      intervals_[kept++] = next;
  }
  intervals_.resize(kept);
  merged_ = kept;
}

std::vector<AddressInterval> IntervalCollector::Take() {
  Merge();
  std::vector<AddressInterval> taken;
  taken.swap(intervals_);
  taken.shrink_to_fit();
  merged_ = 0;
  return taken;
}

AddressSet::AddressSet(const std::vector<AddressInterval>& included,
                       const std::vector<AddressInterval>& excluded) {
  auto gone = excluded.begin();
  for (AddressInterval rest : included) {
    // Exclusions wholly below this interval cannot touch the later ones.
    while (gone != excluded.end() && gone->last < rest.first) ++gone;
    bool left = true;
    for (auto cut = gone; cut != excluded.end() && cut->first <= rest.last; ++cut) {
      if (cut->first > rest.first) intervals_.push_back({rest.first, cut->first - 1});
      if (cut->last >= rest.last) {
        left = false;
        break;
      }
      rest.first = cut->last + 1;
    }
    if (left) intervals_.push_back(rest);
  }
  Reindex();
}

void AddressSet::Add(AddressInterval interval) {
  // Beyond every interval held, apart from the last: appended as it is.
  if (intervals_.empty() || uint64_t{interval.first} > uint64_t{intervals_.back().last} + 1) {
    startIndex_.push_back(count_);
    count_ += uint64_t{interval.last} - interval.first + 1;
    intervals_.push_back(interval);
    return;
  }
  IntervalCollector all;
  for (const AddressInterval& each : intervals_) all.Add(each);
  all.Add(interval);
  intervals_ = all.Take();
  Reindex();
}

void AddressSet::Remove(AddressInterval interval) { *this = AddressSet(intervals_, {interval}); }

void AddressSet::Reindex() {
  startIndex_.clear();
  count_ = 0;
  for (const AddressInterval& each : intervals_) {
    startIndex_.push_back(count_);
    count_ += uint64_t{each.last} - each.first + 1;
  }
}

uint32_t AddressSet::At(uint64_t index) const {
  const auto after = std::upper_bound(startIndex_.begin(), startIndex_.end(), index);
  const size_t which = static_cast<size_t>(after - startIndex_.begin()) - 1;
  return intervals_[which].first + static_cast<uint32_t>(index - startIndex_[which]);
}

bool AddressSet::IndexOf(uint32_t address, uint64_t* index) const {
  const auto after = std::upper_bound(
      intervals_.begin(), intervals_.end(), address,
      [](uint32_t value, const AddressInterval& interval) { return value < interval.first; });
  if (after == intervals_.begin()) return false;
  const size_t which = static_cast<size_t>(after - intervals_.begin()) - 1;
  if (address > intervals_[which].last) return false;
  *index = startIndex_[which] + (address - intervals_[which].first);
  return true;
}

std::string FormatAddress(uint32_t address) {
  return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
         std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

std::string FormatInterval(AddressInterval interval) {
  return FormatAddress(interval.first) +
         (interval.last != interval.first ? "-" + FormatAddress(interval.last) : "");
}

uint64_t CountOf(const std::vector<AddressInterval>& intervals) {
  uint64_t count = 0;
  for (const AddressInterval& interval : intervals) count += interval.last - interval.first + 1ULL;
  return count;
}
