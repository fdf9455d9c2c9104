// The readings of the store.
#include "scanhost/store/stored_observations.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "scanhost/store/stored_text.h"

namespace {

constexpr uint64_t kAddressLimit = 0xFFFFFFFF;
constexpr uint64_t kScanLimit = uint64_t{1} << 62;
const std::string kRowLimit = " LIMIT " + std::to_string(kStoredRowsLimit + 1);

bool Read(StoreConnection& connection, const std::string& sql, const std::vector<SqlValue>& params,
          size_t width, std::vector<SqlRow>* rows, std::string* error) {
  if (!connection.Run(sql + kRowLimit, params, rows)) {
    *error = connection.Error();
    return false;
  }
  if (rows->size() > kStoredRowsLimit) {
    *error = "more than " + std::to_string(kStoredRowsLimit) + " rows to read";
    return false;
  }
  for (const SqlRow& row : *rows)
    if (row.size() != width) {
      *error = "a row of an unexpected shape";
      return false;
    }
  return true;
}

bool Bad(std::string* error, const std::string& what) {
  *error = "the store holds " + what;
  return false;
}

// An address's last observation: its scan, and whether every column was
// silent there (a quiet range of addresses asked).
struct Latest {
  uint64_t scan = 0;
  bool quiet = false;
};

// The last observation of each address of `targets` that was asked there:
// host rows, then the quiet ranges in scan order, a range found down
// outdating what came before it.
bool LatestObservations(StoreConnection& connection, const AddressSet& targets,
                        std::map<uint32_t, Latest>* latest, std::string* error) {
  const AddressInterval all{targets.Intervals().front().first, targets.Intervals().back().last};
  std::vector<SqlRow> rows;
  if (!Read(connection,
            "SELECT address, MAX(scan_id) FROM hosts WHERE address BETWEEN ? AND ? GROUP BY "
            "address",
            {std::to_string(all.first), std::to_string(all.last)}, 2, &rows, error))
    return false;
  for (const SqlRow& row : rows) {
    uint64_t address = 0, scan = 0;
    if (!StoredNumber(row[0], kAddressLimit, &address) || !StoredNumber(row[1], kScanLimit, &scan))
      return Bad(error, "an odd host row");
    uint64_t index = 0;
    if (targets.IndexOf(static_cast<uint32_t>(address), &index))
      (*latest)[static_cast<uint32_t>(address)] = {scan, false};
  }
  rows.clear();
  if (!Read(connection,
            "SELECT scan_id, first_address, last_address, discovery FROM quiet_ranges WHERE "
            "last_address >= ? AND first_address <= ? ORDER BY scan_id",
            {std::to_string(all.first), std::to_string(all.last)}, 4, &rows, error))
    return false;
  for (const SqlRow& row : rows) {
    uint64_t scan = 0, first = 0, last = 0;
    if (!StoredNumber(row[0], kScanLimit, &scan) || !StoredNumber(row[1], kAddressLimit, &first) ||
        !StoredNumber(row[2], kAddressLimit, &last) || first > last)
      return Bad(error, "an odd range of quiet addresses");
    if (row[3] && *row[3] == "down") {
      for (auto at = latest->lower_bound(static_cast<uint32_t>(first));
           at != latest->end() && at->first <= last;)
        at = at->second.scan < scan ? latest->erase(at) : std::next(at);
      continue;
    }
    // Asked, every column silent: a row of that scan, unless a later one
    // saw the address.
    for (const AddressInterval& part : targets.Intervals()) {
      const uint64_t from = std::max<uint64_t>(part.first, first);
      const uint64_t to = std::min<uint64_t>(part.last, last);
      for (uint64_t address = from; address <= to; ++address) {
        Latest& one = (*latest)[static_cast<uint32_t>(address)];
        if (one.scan <= scan) one = {scan, true};
        if (latest->size() > kStoredRowsLimit)
          return Bad(error, "more than " + std::to_string(kStoredRowsLimit) + " addresses to read");
      }
    }
  }
  return true;
}

StoredCell CellOf(const SqlRow& row, size_t from) {
  return {BoundedText(row[from]), BoundedText(row[from + 1]), BoundedText(row[from + 2])};
}

}  // namespace

bool ReadLastObservations(StoreConnection& connection, const AddressSet& targets,
                          std::vector<StoredObservation>* last, std::string* error) {
  if (targets.Count() == 0) return true;
  std::map<uint32_t, Latest> latest;
  if (!LatestObservations(connection, targets, &latest, error)) return false;
  std::map<uint64_t, std::string> started;
  std::vector<SqlRow> rows;
  if (!Read(connection, "SELECT id, started FROM scans", {}, 2, &rows, error)) return false;
  for (const SqlRow& row : rows) {
    uint64_t scan = 0;
    if (!StoredNumber(row[0], kScanLimit, &scan)) return Bad(error, "an odd scan");
    started[scan] = BoundedText(row[1]);
  }
  std::map<uint32_t, StoredObservation> found;
  for (const auto& [address, one] : latest) {
    StoredObservation& seen = found[address];
    seen.address = address;
    seen.scan = one.scan;
    seen.quiet = one.quiet;
    const auto when = started.find(one.scan);
    if (when != started.end()) seen.started = when->second;
  }
  const AddressInterval all{targets.Intervals().front().first, targets.Intervals().back().last};
  rows.clear();
  if (!Read(connection,
            "SELECT c.address, c.scan_id, c.column_name, c.state, c.text FROM cells c JOIN "
            "(SELECT address, MAX(scan_id) AS scan_id FROM hosts WHERE address BETWEEN ? AND ? "
            "GROUP BY address) l ON c.address = l.address AND c.scan_id = l.scan_id",
            {std::to_string(all.first), std::to_string(all.last)}, 5, &rows, error))
    return false;
  for (const SqlRow& row : rows) {
    uint64_t address = 0, scan = 0;
    if (!StoredNumber(row[0], kAddressLimit, &address) || !StoredNumber(row[1], kScanLimit, &scan))
      return Bad(error, "an odd cell");
    const auto at = found.find(static_cast<uint32_t>(address));
    if (at != found.end() && at->second.scan == scan && !at->second.quiet)
      at->second.cells.push_back(CellOf(row, 2));
  }
  for (auto& [address, seen] : found) last->push_back(std::move(seen));
  return true;
}

bool ReadScanColumns(StoreConnection& connection, uint64_t scan, std::vector<std::string>* columns,
                     std::string* error) {
  std::vector<SqlRow> rows;
  if (!Read(connection, "SELECT DISTINCT column_name FROM cells WHERE scan_id = ?",
            {std::to_string(scan)}, 1, &rows, error))
    return false;
  for (const SqlRow& row : rows) columns->push_back(BoundedText(row[0]));
  return true;
}

bool ReadAddressObservations(StoreConnection& connection, uint32_t address,
                             std::vector<StoredObservation>* seen, std::string* error) {
  const std::string where = std::to_string(address);
  std::vector<SqlRow> rows;
  if (!Read(connection,
            "SELECT s.id, s.started, 'host' FROM hosts h JOIN scans s ON s.id = h.scan_id WHERE "
            "h.address = ? UNION ALL SELECT s.id, s.started, q.discovery FROM quiet_ranges q JOIN "
            "scans s ON s.id = q.scan_id WHERE q.first_address <= ? AND q.last_address >= ?",
            {where, where, where}, 3, &rows, error))
    return false;
  std::map<uint64_t, StoredObservation> found;
  for (const SqlRow& row : rows) {
    uint64_t scan = 0;
    if (!StoredNumber(row[0], kScanLimit, &scan)) return Bad(error, "an odd scan");
    StoredObservation& one = found[scan];
    one.scan = scan;
    one.started = BoundedText(row[1]);
    one.address = address;
    one.down = row[2] && *row[2] == "down";
  }
  rows.clear();
  if (!Read(connection, "SELECT scan_id, column_name, state, text FROM cells WHERE address = ?",
            {where}, 4, &rows, error))
    return false;
  for (const SqlRow& row : rows) {
    uint64_t scan = 0;
    if (!StoredNumber(row[0], kScanLimit, &scan)) return Bad(error, "an odd cell");
    const auto at = found.find(scan);
    if (at != found.end()) at->second.cells.push_back(CellOf(row, 1));
  }
  for (auto& [scan, one] : found) seen->push_back(std::move(one));
  return true;
}

bool ReadMacObservations(StoreConnection& connection, const std::string& mac,
                         std::vector<StoredObservation>* seen, std::string* error) {
  std::string upper = mac;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::vector<SqlRow> rows;
  if (!Read(connection, kMacObservationsQuery, {upper}, 6, &rows, error)) return false;
  for (const SqlRow& row : rows) {
    StoredObservation one;
    uint64_t address = 0;
    if (!StoredNumber(row[0], kScanLimit, &one.scan) ||
        !StoredNumber(row[2], kAddressLimit, &address))
      return Bad(error, "an odd cell");
    one.started = BoundedText(row[1]);
    one.address = static_cast<uint32_t>(address);
    one.cells.push_back(CellOf(row, 3));
    seen->push_back(std::move(one));
  }
  return true;
}
