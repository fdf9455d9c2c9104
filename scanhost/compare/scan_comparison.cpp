// CellsDiffer, CompareRow and the streamed ScanComparison.
#include "scanhost/compare/scan_comparison.h"

#include <algorithm>
#include <cctype>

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

bool AnyAnswer(const std::vector<std::string>& texts) {
  return std::any_of(texts.begin(), texts.end(), [](const std::string& t) { return IsAnswer(t); });
}

// The hardware address a row shows, upper case, or "".
std::string MacOf(const std::vector<std::string>& columns, const std::vector<std::string>& cells) {
  for (size_t i = 0; i < columns.size() && i < cells.size(); ++i)
    if (ValueOf(columns[i]) == TypedValue::HardwareAddress && IsAnswer(cells[i]))
      return UpperCase(cells[i]);
  return "";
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

RowChange CompareRow(const std::vector<std::string>& columns, const std::vector<bool>& oldHas,
                     const std::vector<std::string>* old, const std::vector<std::string>& now,
                     uint32_t address, const std::map<std::string, uint32_t>& macsBefore) {
  RowChange change;
  const bool was = old != nullptr && AnyAnswer(*old);
  const bool is = AnyAnswer(now);
  if (was && !is) {
    change.mark = RowMark::Gone;
    return change;
  }
  if (!is) return change;
  if (was) {
    for (size_t i = 0; i < columns.size() && i < now.size() && i < old->size(); ++i)
      if (i < oldHas.size() && oldHas[i] && CellsDiffer(columns[i], (*old)[i], now[i]))
        change.changed.push_back(i);
    change.old = *old;
  }
  change.mark = !was ? RowMark::New : change.changed.empty() ? RowMark::Same : RowMark::Changed;
  const std::string mac = MacOf(columns, now);
  const auto before = macsBefore.find(mac);
  if (!mac.empty() && before != macsBefore.end() && before->second != address) {
    change.mark = RowMark::Moved;
    change.movedFrom = FormatAddress(before->second);
  }
  if (change.changed.empty()) change.old.clear();
  return change;
}

ScanComparison::ScanComparison(const OldScan& old, const std::string& file,
                               const std::vector<std::string>& columns, const AddressSet& targets)
    : columns_(columns), targets_(targets) {
  tally_.file = file;
  tally_.started = old.started;
  std::vector<size_t> from(columns.size(), old.columns.size());
  for (size_t i = 0; i < columns.size(); ++i) {
    const auto at = std::find(old.columns.begin(), old.columns.end(), columns[i]);
    from[i] = static_cast<size_t>(at - old.columns.begin());
    oldHas_.push_back(at != old.columns.end());
  }
  for (const std::string& name : old.columns)
    if (std::find(columns.begin(), columns.end(), name) == columns.end()) onlyOld_.push_back(name);
  for (const auto& row : old.rows) {
    // A row is there when some cell answered, in any of its columns.
    if (!AnyAnswer(row.second)) continue;
    std::vector<std::string> cells(columns.size());
    for (size_t i = 0; i < columns.size(); ++i)
      if (oldHas_[i] && from[i] < row.second.size()) cells[i] = row.second[from[i]];
    const std::string mac = MacOf(old.columns, row.second);
    if (!mac.empty()) macsBefore_.emplace(mac, row.first);
    rows_.emplace_back(row.first, std::move(cells));
  }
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
  for (; next_ < rows_.size() && rows_[next_].first < end; ++next_) {
    uint64_t ignored = 0;
    if (!targets_.IndexOf(rows_[next_].first, &ignored)) continue;  // not scanned this time
    RowChange gone;
    gone.mark = RowMark::Gone;
    Count(gone.mark);
    writer.MarkedRow(rows_[next_].first, rows_[next_].second, gone);
  }
}

void ScanComparison::Row(uint32_t address, const std::vector<std::string>& texts,
                         RowWriter& writer) {
  WriteGoneBefore(address, writer);
  const std::vector<std::string>* old = nullptr;
  if (next_ < rows_.size() && rows_[next_].first == address) old = &rows_[next_++].second;
  const RowChange change = CompareRow(columns_, oldHas_, old, texts, address, macsBefore_);
  Count(change.mark);
  // A row found silent that answered before is shown as it was.
  writer.MarkedRow(address, change.mark == RowMark::Gone ? *old : texts, change);
}

void ScanComparison::Finish(RowWriter& writer) { WriteGoneBefore(uint64_t{1} << 32, writer); }

std::string ScanComparison::ColumnNote() const {
  std::string onlyNew;
  for (size_t i = 0; i < columns_.size(); ++i)
    if (!oldHas_[i]) onlyNew += (onlyNew.empty() ? "" : ", ") + columns_[i];
  std::string onlyOld;
  for (const std::string& name : onlyOld_) onlyOld += (onlyOld.empty() ? "" : ", ") + name;
  std::string note;
  if (!onlyNew.empty()) note = onlyNew + " not in " + tally_.file + ", not compared";
  if (!onlyOld.empty()) note += (note.empty() ? "" : "; ") + onlyOld + " only in " + tally_.file;
  return note;
}
