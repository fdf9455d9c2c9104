// ReadStoredOldScan.
#include "scanhost/run/stored_old_scan.h"

#include <algorithm>
#include <map>

#include "scanhost/modules/known_columns.h"
#include "scanhost/output/text_escaping.h"
#include "scanhost/store/stored_observations.h"

namespace {

// What a column shows where nothing answered: the SNMP columns' word for
// silence, nothing for the others.
std::string SilentText(const std::string& column) {
  const KnownColumn* known = KnownColumnTitled(column);
  return known != nullptr && known->waitsForSnmp ? "TimeOut" : "";
}

// The column's index, the column added when new.
size_t IndexOf(std::vector<std::string>* columns, const std::string& name) {
  const auto at = std::find(columns->begin(), columns->end(), name);
  if (at != columns->end()) return static_cast<size_t>(at - columns->begin());
  columns->push_back(name);
  return columns->size() - 1;
}

}  // namespace

bool ReadStoredOldScan(StoreConnection& store, const std::string& storeName,
                       const AddressSet& targets, OldScan* scan, std::string* error) {
  std::vector<StoredObservation> last;
  std::string why;
  // Each scan met: the columns it had, as indexes into scan->columns.
  std::map<uint64_t, std::vector<size_t>> scanColumns;
  bool read = ReadLastObservations(store, targets, &last, &why);
  for (const StoredObservation& seen : last) {
    if (!read) break;
    if (scanColumns.count(seen.scan) > 0) continue;
    std::vector<std::string> names;
    read = ReadScanColumns(store, seen.scan, &names, &why);
    std::sort(names.begin(), names.end());
    std::vector<size_t>& indexes = scanColumns[seen.scan];
    for (const std::string& name : names) indexes.push_back(IndexOf(&scan->columns, name));
  }
  if (!read) {
    *error = "--compare last: cannot read --store " + storeName + ": " + TerminalText(why);
    return false;
  }
  for (const StoredObservation& seen : last) {
    std::vector<std::string> cells(scan->columns.size());
    std::vector<bool> known(scan->columns.size());
    for (const size_t i : scanColumns[seen.scan]) {
      known[i] = true;
      if (seen.quiet) cells[i] = SilentText(scan->columns[i]);
    }
    bool answered = false, unknown = false;
    for (const StoredCell& cell : seen.cells) {
      // A cell of a column its scan never had (the store changed between
      // the readings, or was written by hand) is not believed: every row
      // keeps a cell for each column, no more.
      const auto at = std::find(scan->columns.begin(), scan->columns.end(), cell.column);
      const auto i = static_cast<size_t>(at - scan->columns.begin());
      if (i >= cells.size()) continue;
      cells[i] = cell.text;
      answered = answered || cell.state == kAnswered;
      // Its call failed here: nothing is known of it, so nothing changed.
      if (cell.state == kLocalFailure) {
        known[i] = false;
        unknown = true;
      }
    }
    // Nothing answered and some cell unknown: whether it was there is not
    // known either, so the address is not judged.
    if (unknown && !answered) scan->unfinished.push_back({seen.address, seen.address});
    scan->rows.emplace_back(seen.address, std::move(cells));
    scan->known.push_back(std::move(known));
    scan->seen.push_back(seen.started);
  }
  return true;
}
