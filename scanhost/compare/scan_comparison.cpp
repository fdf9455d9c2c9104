// CellsDiffer, CompareRow and the streamed ScanComparison.
#include "scanhost/compare/scan_comparison.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "scanhost/modules/column_answer.h"
#include "scanhost/modules/known_columns.h"
#include "scanhost/output/text_escaping.h"
#include "scanhost/output/typed_values.h"

namespace {

TypedValue ValueOf(const std::string& title) {
  const KnownColumn* known = KnownColumnTitled(title);
  return known != nullptr ? known->value : TypedValue::None;
}

std::string UpperCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The hardware address a row shows, upper case, or "".
std::string MacOf(const std::vector<std::string>& columns, const std::vector<std::string>& cells) {
  for (size_t i = 0; i < columns.size() && i < cells.size(); ++i)
    if (ValueOf(columns[i]) == TypedValue::HardwareAddress && IsAnswer(cells[i]))
      return UpperCase(cells[i]);
  return "";
}

bool Holds(const std::vector<uint32_t>& addresses, uint32_t address) {
  return std::find(addresses.begin(), addresses.end(), address) != addresses.end();
}

void AddPlace(HardwarePlaces* places, const std::string& mac, uint32_t address) {
  if (mac.empty()) return;
  std::vector<uint32_t>& at = (*places)[mac];
  if (!Holds(at, address)) at.push_back(address);
}

}  // namespace

bool CellsDiffer(const std::string& title, const std::string& old, const std::string& now) {
  switch (ValueOf(title)) {
    case TypedValue::PingMilliseconds:
      return IsAnswer(old) != IsAnswer(now);
    case TypedValue::UptimeSeconds: {
      unsigned long long before = 0, after = 0;
      if (UptimeSecondsOf(old, &before) && UptimeSecondsOf(now, &after)) return after < before;
      break;
    }
    case TypedValue::HardwareAddress:
      return UpperCase(old) != UpperCase(now);
    default:
      break;
  }
  // A text read back from JSON is the writer's reading of the bytes: compare
  // both as JSON gives them.
  return old != now && JsonString(old) != JsonString(now);
}

RowChange CompareRow(const std::vector<std::string>& columns, const std::vector<bool>& compared,
                     const std::vector<std::string>* old, const std::vector<std::string>& now,
                     uint32_t address, const HardwarePlaces& macsBefore) {
  RowChange change;
  if (old != nullptr) {
    for (size_t i = 0; i < columns.size() && i < now.size() && i < old->size(); ++i)
      if (i < compared.size() && compared[i] && CellsDiffer(columns[i], (*old)[i], now[i]))
        change.changed.push_back(i);
    if (!change.changed.empty()) change.old = *old;
  }
  change.mark = old == nullptr           ? RowMark::New
                : change.changed.empty() ? RowMark::Same
                                         : RowMark::Changed;
  // Moved: its hardware address was somewhere else, and not here too.
  std::vector<std::string> shown;
  for (size_t i = 0; i < columns.size(); ++i)
    shown.push_back(i < compared.size() && compared[i] ? columns[i] : std::string());
  const std::string mac = MacOf(shown, now);
  const auto before = macsBefore.find(mac);
  if (!mac.empty() && before != macsBefore.end() && !before->second.empty() &&
      !Holds(before->second, address)) {
    change.mark = RowMark::Moved;
    change.movedFrom = FormatAddress(before->second.front());
  }
  return change;
}

ScanComparison::ScanComparison(const OldScan& old, const std::string& file,
                               const std::vector<std::string>& columns, const AddressSet& targets,
                               const DiscoveryResult* found)
    : old_(old), columns_(columns), targets_(targets), found_(found) {
  tally_.file = file;
  tally_.started = old.started;
  // One look-up a row, however many addresses (in whatever order) it lists.
  IntervalCollector unfinished;
  for (const AddressInterval& interval : old.unfinished) unfinished.Add(interval);
  unfinished_ = AddressSet(unfinished.Take(), {});
  for (const std::string& name : columns) {
    const auto at = std::find(old.columns.begin(), old.columns.end(), name);
    from_.push_back(static_cast<size_t>(at - old.columns.begin()));
    compared_.push_back(at != old.columns.end());
  }
  for (const std::string& name : old.columns)
    if (std::find(columns.begin(), columns.end(), name) == columns.end()) onlyOld_.push_back(name);
  for (size_t i = 0; i < old.columns.size(); ++i)
    if (ValueOf(old.columns[i]) == TypedValue::PingMilliseconds) oldPing_ = i;
  // The hardware column, when both scans have it.
  size_t macAt = old.columns.size();
  for (size_t i = 0; i < columns.size(); ++i)
    if (compared_[i] && ValueOf(columns[i]) == TypedValue::HardwareAddress) {
      macAt = from_[i];
      break;
    }
  if (macAt < old.columns.size())
    for (const auto& row : old.rows)
      if (macAt < row.second.size() && IsAnswer(row.second[macAt]) && WasThere(row.second))
        AddPlace(&macsBefore_, UpperCase(row.second[macAt]), row.first);
  if (found != nullptr)
    for (const auto& answer : found->hardware) {
      char text[18];
      const auto& b = answer.second;
      std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", b[0], b[1], b[2], b[3],
                    b[4], b[5]);
      AddPlace(&macsNow_, text, answer.first);
    }
}

bool ScanComparison::WasThere(const std::vector<std::string>& cells) const {
  if (found_ == nullptr) {
    // Under -Pn only the compared cells tell.
    for (size_t i = 0; i < columns_.size(); ++i)
      if (compared_[i] && from_[i] < cells.size() && IsAnswer(cells[from_[i]])) return true;
    return false;
  }
  // The earlier scan listed the hosts its discovery found up; with its Ping
  // column, a row without a round trip nor an answer was one found down
  // (--all).
  if (oldPing_ >= cells.size()) return true;
  return std::any_of(cells.begin(), cells.end(), [](const std::string& t) { return IsAnswer(t); });
}

bool ScanComparison::UpNow(uint32_t address, const std::vector<std::string>* texts) const {
  if (found_ != nullptr) {
    uint64_t ignored = 0;
    return found_->up.IndexOf(address, &ignored);
  }
  if (texts == nullptr) return false;
  for (size_t i = 0; i < columns_.size() && i < texts->size(); ++i)
    if (compared_[i] && IsAnswer((*texts)[i])) return true;
  return false;
}

bool ScanComparison::OldUnfinished(uint32_t address) const {
  uint64_t ignored = 0;
  return unfinished_.IndexOf(address, &ignored);
}

std::string ScanComparison::LastSeen(size_t index) const {
  return index < old_.seen.size() && !old_.seen[index].empty() ? old_.seen[index] : old_.started;
}

std::vector<bool> ScanComparison::ComparedWith(size_t index) const {
  std::vector<bool> compared = compared_;
  if (index >= old_.known.size()) return compared;
  const std::vector<bool>& known = old_.known[index];
  for (size_t i = 0; i < compared.size(); ++i)
    compared[i] = compared[i] && from_[i] < known.size() && known[from_[i]];
  return compared;
}

std::vector<std::string> ScanComparison::OldCells(const std::vector<std::string>& cells) const {
  std::vector<std::string> inOrder(columns_.size());
  for (size_t i = 0; i < columns_.size(); ++i)
    if (compared_[i] && from_[i] < cells.size()) inOrder[i] = cells[from_[i]];
  return inOrder;
}

std::vector<std::string> ScanComparison::GoneCells(const std::vector<std::string>& cells) const {
  std::vector<std::string> shown = OldCells(cells);
  // A round trip is a scan's own; a gone row has none this time.
  for (size_t i = 0; i < columns_.size(); ++i)
    if (ValueOf(columns_[i]) == TypedValue::PingMilliseconds) shown[i].clear();
  return shown;
}

std::string ScanComparison::MacNow(const std::vector<std::string>& texts) const {
  std::vector<std::string> shown;
  for (size_t i = 0; i < columns_.size(); ++i)
    shown.push_back(compared_[i] ? columns_[i] : std::string());
  return MacOf(shown, texts);
}

void ScanComparison::Count(RowMark mark) {
  switch (mark) {
    case RowMark::Same:
      break;
    case RowMark::New:
      ++tally_.added;
      break;
    case RowMark::Gone:
      ++tally_.gone;
      break;
    case RowMark::Changed:
      ++tally_.changed;
      break;
    case RowMark::Moved:
      ++tally_.moved;
      break;
  }
}

void ScanComparison::WriteGoneBefore(uint64_t end, RowWriter& writer) {
  for (; next_ < old_.rows.size() && old_.rows[next_].first < end; ++next_) {
    const uint32_t address = old_.rows[next_].first;
    const std::vector<std::string>& cells = old_.rows[next_].second;
    uint64_t ignored = 0;
    if (!targets_.IndexOf(address, &ignored)) continue;  // not scanned this time
    if (OldUnfinished(address) || !WasThere(cells) || UpNow(address, nullptr)) continue;
    RowChange gone;
    gone.mark = RowMark::Gone;
    gone.lastSeen = LastSeen(next_);
    // Its hardware address is already seen elsewhere now: it moved, and the
    // row it moved to says so.
    const std::string mac = MacOf(old_.columns, cells);
    const auto now = macsNow_.find(mac);
    if (!mac.empty() && now != macsNow_.end() && !Holds(now->second, address)) continue;
    if (!mac.empty()) goneWithMac_.insert(address);
    Count(gone.mark);
    Write(address, GoneCells(cells), gone, writer);
  }
}

void ScanComparison::Row(uint32_t address, const std::vector<std::string>& texts, bool listed,
                         RowWriter& writer, const std::vector<bool>& unknown) {
  WriteGoneBefore(address, writer);
  const std::vector<std::string>* old = nullptr;
  const size_t oldIndex = next_;
  if (next_ < old_.rows.size() && old_.rows[next_].first == address)
    old = &old_.rows[next_++].second;
  const std::string mac = MacNow(texts);
  AddPlace(&macsNow_, mac, address);
  const bool is = UpNow(address, &texts);
  // Under -Pn only answers tell presence: one whose cells were all
  // silent or unknown, some unknown, may be there.
  bool someUnknown = false;
  for (size_t i = 0; i < columns_.size() && i < unknown.size(); ++i)
    someUnknown = someUnknown || (compared_[i] && unknown[i]);
  if (OldUnfinished(address) || (found_ == nullptr && !is && someUnknown)) {
    // Not judged: the earlier scan never finished it, or this one cannot tell.
    if (listed) Write(address, texts, RowChange{}, writer);
    return;
  }
  const bool was = old != nullptr && WasThere(*old);
  RowChange change;
  if (was && !is) {
    change.mark = RowMark::Gone;
    change.lastSeen = LastSeen(oldIndex);
  } else if (is) {
    const std::vector<std::string> before = was ? OldCells(*old) : std::vector<std::string>();
    std::vector<bool> compared = was ? ComparedWith(oldIndex) : compared_;
    for (size_t i = 0; i < compared.size() && i < unknown.size(); ++i)
      if (unknown[i]) compared[i] = false;
    change = CompareRow(columns_, compared, was ? &before : nullptr, texts, address, macsBefore_);
  }
  if (change.mark == RowMark::Moved) {
    // The address it left was counted gone before this row came: counted
    // once, as moved.
    const auto left = macsBefore_.find(mac);
    if (left != macsBefore_.end())
      for (const uint32_t from : left->second)
        if (goneWithMac_.erase(from) > 0 && tally_.gone > 0) --tally_.gone;
  }
  // A row the filter hides is not judged: the earlier scan's filter may
  // have hidden it too.
  if (!listed && change.mark != RowMark::Gone) return;
  Count(change.mark);
  if (change.mark == RowMark::Gone)
    Write(address, GoneCells(*old), change, writer);
  else if (listed)
    Write(address, texts, change, writer);
}

void ScanComparison::Write(uint32_t address, const std::vector<std::string>& texts,
                           const RowChange& change, RowWriter& writer) const {
  if (!onlyMarks_.empty() &&
      std::find(onlyMarks_.begin(), onlyMarks_.end(), change.mark) == onlyMarks_.end())
    return;
  writer.MarkedRow(address, texts, change);
}

void ScanComparison::Finish(RowWriter& writer) { WriteGoneBefore(uint64_t{1} << 32, writer); }

std::string ScanComparison::ColumnNote() const {
  std::string onlyNew;
  for (size_t i = 0; i < columns_.size(); ++i)
    if (!compared_[i]) onlyNew += (onlyNew.empty() ? "" : ", ") + TerminalText(columns_[i]);
  std::string onlyOld;
  for (const std::string& name : onlyOld_)
    onlyOld += (onlyOld.empty() ? "" : ", ") + TerminalText(name.substr(0, 64));
  std::string note;
  if (!onlyNew.empty()) note = onlyNew + " not in " + TerminalText(tally_.file);
  if (!onlyOld.empty())
    note += (note.empty() ? "" : "; ") + onlyOld + " only in " + TerminalText(tally_.file);
  return note.empty() ? note : note + ": not compared";
}
