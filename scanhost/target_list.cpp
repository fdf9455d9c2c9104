// Target parsing and the ordered, duplicate-free address set.
#include "scanhost/target_list.h"

#include <errno.h>

#include <algorithm>
#include <cctype>
#include <cstring>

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
  return (!last.empty() && IsNumber(last)) || text.find_first_not_of("0123456789.") == std::string::npos;
}

bool IsHostName(const std::string& text) {
  if (text.empty() || text.size() > 253 || text.front() == '-' || text.front() == '.') return false;
  return std::all_of(text.begin(), text.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '.' || c == '_';
  });
}

}  // namespace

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

void AddressSet::Remove(AddressInterval gone) {
  *this = AddressSet(intervals_, {gone});
}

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

bool ParseTarget(const std::string& text, const HostResolver& resolve, AddressInterval* interval,
                 std::string* error) {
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
  // No host name holds a colon: it is an IPv6 address (::1, fe80::1/64).
  if (text.find(':') != std::string::npos)
    return fail("an IPv6 address; the modules' interface carries IPv4 addresses only");

  const size_t slash = text.find('/');
  if (slash != std::string::npos) {
    uint32_t base = 0;
    uint32_t prefix = 0;
    if (!ParseAddress(text.substr(0, slash), &base)) return fail("not an IPv4 address before '/'");
    if (!ParseSmallNumber(text.substr(slash + 1), 32, &prefix))
      return fail("prefix length must be 0 to 32");
    const uint32_t hostBits = prefix == 0 ? 0xFFFFFFFFu : (prefix == 32 ? 0u : (1u << (32 - prefix)) - 1);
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

namespace {

// Parses every target of one source into `into`; the messages name the
// source (an option, or a list file and its line).
class SourceReader {
 public:
  SourceReader(const HostResolver& resolve, IntervalCollector* into, std::string* error)
      : resolve_(resolve), into_(into), error_(error) {}

  bool Parse(const std::string& target, const std::string& where) {
    ++read_;
    AddressInterval interval{};
    if (!ParseTarget(target, resolve_, &interval, error_)) {
      if (!where.empty()) *error_ = where + ": " + *error_;
      return false;
    }
    into_->Add(interval);
    return true;
  }

  bool ParseList(const std::string& path, const char* option) {
    const bool standardInput = path == "-";
    const std::string shown = standardInput ? "standard input" : path;
    FILE* file = standardInput ? stdin : std::fopen(path.c_str(), "rb");
    std::string why;
    bool good = false;  // set by the handler: the last target was fine
    bool readable = file != nullptr;
    if (readable) {
      good = true;
      readable = ReadTargets(
          file,
          [&](const std::string& target, uint64_t line) {
            good = Parse(target, std::string(option) + " " + shown + ":" + std::to_string(line));
            return good;
          },
          &why);
      if (!standardInput) std::fclose(file);
    } else {
      why = std::strerror(errno);
    }
    if (!readable) *error_ = std::string(option) + ": cannot read " + shown + ": " + why;
    return readable && good;
  }

  uint64_t Read() const { return read_; }

 private:
  const HostResolver& resolve_;
  IntervalCollector* into_;
  std::string* error_;
  uint64_t read_ = 0;  // targets met, good or bad
};

}  // namespace

bool BuildTargetSet(const TargetSources& sources, bool allowLarge, const HostResolver& resolve,
                    AddressSet* set, std::string* error) {
  IntervalCollector included;
  SourceReader targets(resolve, &included, error);
  for (const std::string& target : sources.targets)
    if (!targets.Parse(target, "")) return false;
  for (const std::string& path : sources.lists)
    if (!targets.ParseList(path, "-iL")) return false;
  if (targets.Read() == 0 && !sources.lists.empty()) {
    *error = "no target given (the -iL lists are empty)";
    return false;
  }
  // The targets are merged before the exclusions are read, so that both
  // lists never need memory at once beyond their own ranges.
  const std::vector<AddressInterval> scanned = included.Take();
  IntervalCollector excluded;
  SourceReader exclusions(resolve, &excluded, error);
  for (const std::string& target : sources.excluded)
    if (!exclusions.Parse(target, "--exclude")) return false;
  for (const std::string& path : sources.excludeLists)
    if (!exclusions.ParseList(path, "--exclude-file")) return false;
  *set = AddressSet(scanned, excluded.Take());
  if (set->Count() > kLargeRange && !allowLarge) {
    *error = std::to_string(set->Count()) + " addresses to scan, more than " +
             std::to_string(kLargeRange) + "; add --allow-large to scan them";
    return false;
  }
  return true;
}

bool BuildTargetSet(const std::vector<std::string>& targets,
                    const std::vector<std::string>& excluded, bool allowLarge,
                    const HostResolver& resolve, AddressSet* set, std::string* error) {
  TargetSources sources;
  sources.targets = targets;
  sources.excluded = excluded;
  return BuildTargetSet(sources, allowLarge, resolve, set, error);
}

bool BuildTargetSet(const std::vector<std::string>& targets, bool allowLarge,
                    const HostResolver& resolve, AddressSet* set, std::string* error) {
  return BuildTargetSet(targets, {}, allowLarge, resolve, set, error);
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

bool ReadTargets(std::FILE* file, const TargetSplitter::Handler& each, std::string* error) {
  TargetSplitter splitter(each);
  char buffer[64 * 1024];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
    if (!splitter.Feed(buffer, got)) return true;
  if (std::ferror(file) != 0) {
    *error = std::strerror(errno);
    return false;
  }
  splitter.Finish();
  return true;
}

std::string FormatAddress(uint32_t address) {
  return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
         std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}
