// BuildTargetSet: the targets and lists gathered, the exclusions taken out.
#include "scanhost/targets/target_set.h"

#include "scanhost/targets/target_file.h"

namespace {

// Parses every target of one source into `into`; the messages name the
// source (an option, or a list file and its line).
class SourceReader {
 public:
  SourceReader(const HostResolver& resolve, const std::string& portOption, IntervalCollector* into,
               std::string* error)
      : resolve_(resolve), portOption_(portOption), into_(into), error_(error) {}

  bool Parse(const std::string& target, const std::string& where) {
    ++read_;
    AddressInterval interval{};
    if (!ParseTarget(target, resolve_, portOption_, &interval, error_)) {
      if (!where.empty()) *error_ = where + ": " + *error_;
      return false;
    }
    into_->Add(interval);
    return true;
  }

  bool ParseList(const std::string& path, const char* option) {
    bool good = true;  // set by the handler: the last target was fine
    const bool readable = ReadTargetFile(
        path, option,
        [&](const std::string& target, const std::string& where) {
          good = Parse(target, where);
          return good;
        },
        error_);
    return readable && good;
  }

  uint64_t Read() const { return read_; }

 private:
  const HostResolver& resolve_;
  const std::string& portOption_;
  IntervalCollector* into_;
  std::string* error_;
  uint64_t read_ = 0;  // targets met, good or bad
};

}  // namespace

bool BuildTargetSet(const TargetSources& sources, bool allowLarge, const HostResolver& resolve,
                    AddressSet* set, std::string* error) {
  IntervalCollector included;
  SourceReader targets(resolve, sources.portOption, &included, error);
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
  SourceReader exclusions(resolve, sources.portOption, &excluded, error);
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
