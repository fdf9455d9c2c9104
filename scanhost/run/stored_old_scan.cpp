// ReadStoredOldScan.
#include "scanhost/run/stored_old_scan.h"

#include <algorithm>

#include "scanhost/output/text_escaping.h"
#include "scanhost/store/stored_observations.h"

bool ReadStoredOldScan(StoreConnection& store, const std::string& storeName,
                       const AddressSet& targets, OldScan* scan, std::string* error) {
  std::vector<StoredObservation> last;
  std::string why;
  if (!ReadLastObservations(store, targets, &last, &why)) {
    *error = "--compare last: cannot read --store " + storeName + ": " + TerminalText(why);
    return false;
  }
  for (const StoredObservation& seen : last)
    for (const StoredCell& cell : seen.cells)
      if (std::find(scan->columns.begin(), scan->columns.end(), cell.column) == scan->columns.end())
        scan->columns.push_back(cell.column);
  for (const StoredObservation& seen : last) {
    std::vector<std::string> cells(scan->columns.size());
    for (const StoredCell& cell : seen.cells) {
      const auto at = std::find(scan->columns.begin(), scan->columns.end(), cell.column);
      cells[static_cast<size_t>(at - scan->columns.begin())] = cell.text;
    }
    scan->rows.emplace_back(seen.address, std::move(cells));
  }
  return true;
}
