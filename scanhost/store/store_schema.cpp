// The store's schema, written once: only the scan's key differs between the
// engines.
#include "scanhost/store/store_schema.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <vector>

namespace {

// One row a scan; finished stays NULL until it ends, so that a scanner
// killed mid-scan leaves its scan marked unfinished.
constexpr const char* kScans =
    "CREATE TABLE IF NOT EXISTS scans (\n"
    "  id @KEY@,\n"
    "  started TEXT NOT NULL,\n"
    "  finished TEXT,\n"
    "  scanhost_version TEXT NOT NULL,\n"
    "  command TEXT NOT NULL,\n"
    "  targets TEXT NOT NULL,\n"
    "  interface TEXT NOT NULL,\n"
    "  site TEXT NOT NULL,\n"
    "  shard TEXT NOT NULL,\n"
    "  interrupted INTEGER NOT NULL DEFAULT 0,\n"
    "  unfinished TEXT NOT NULL DEFAULT ''\n"
    ")";

// Each address where some column answered: found up, or not asked (-Pn).
constexpr const char* kHosts =
    "CREATE TABLE IF NOT EXISTS hosts (\n"
    "  scan_id BIGINT NOT NULL REFERENCES scans(id),\n"
    "  address BIGINT NOT NULL,\n"
    "  discovery TEXT NOT NULL,\n"
    "  PRIMARY KEY (scan_id, address)\n"
    ")";

// The addresses where nothing answered, one row per run of them: found
// down by discovery, or asked (up, or not asked under -Pn) with every column
// silent. A silent range costs one row, not one per address.
constexpr const char* kQuiet =
    "CREATE TABLE IF NOT EXISTS quiet_ranges (\n"
    "  scan_id BIGINT NOT NULL REFERENCES scans(id),\n"
    "  first_address BIGINT NOT NULL,\n"
    "  last_address BIGINT NOT NULL,\n"
    "  discovery TEXT NOT NULL\n"
    ")";

// Each column's cell of a host row: answered, silent, not asked or local
// failure; its text, and its typed value (as JSON gives it) when it has one.
constexpr const char* kCells =
    "CREATE TABLE IF NOT EXISTS cells (\n"
    "  scan_id BIGINT NOT NULL,\n"
    "  address BIGINT NOT NULL,\n"
    "  column_name TEXT NOT NULL,\n"
    "  state TEXT NOT NULL,\n"
    "  text TEXT NOT NULL,\n"
    "  typed_value TEXT,\n"
    "  PRIMARY KEY (scan_id, address, column_name)\n"
    ")";

// --history by a hardware address reads the ARP MAC cells of that text, in
// any case: an index of those cells alone.
constexpr const char* kCellsByMac =
    "CREATE INDEX IF NOT EXISTS cells_by_mac ON cells ((UPPER(text))) WHERE column_name = 'ARP "
    "MAC'";

// --history by an address reads that address's cells of every scan.
constexpr const char* kCellsByAddress =
    "CREATE INDEX IF NOT EXISTS cells_by_address ON cells (address, scan_id)";

constexpr const char* kRest[] = {
    "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)",
    "CREATE INDEX IF NOT EXISTS hosts_by_address ON hosts (address, scan_id)",
    "CREATE INDEX IF NOT EXISTS quiet_by_address ON quiet_ranges (last_address, first_address)",
    kCellsByMac,
    kCellsByAddress,
};

// The statements that bring a store of version `from` to the next, in
// order.
struct Upgrade {
  int from;
  const char* statement;
};
constexpr Upgrade kUpgrades[] = {
    {1, kCellsByMac},
    {1, kCellsByAddress},
};

std::vector<std::string> Statements(SqlDialect dialect) {
  std::string scans = kScans;
  const std::string key =
      dialect == SqlDialect::Sqlite ? "INTEGER PRIMARY KEY" : "BIGSERIAL PRIMARY KEY";
  scans.replace(scans.find("@KEY@"), 5, key);
  std::vector<std::string> statements{kRest[0], scans, kHosts, kQuiet, kCells};
  for (size_t i = 1; i < std::size(kRest); ++i) statements.emplace_back(kRest[i]);
  return statements;
}

bool Refuse(StoreConnection& connection, std::string* error, const std::string& why) {
  *error = why;
  connection.Run("ROLLBACK");
  return false;
}

}  // namespace

std::string StoreSchemaText(SqlDialect dialect) {
  std::string text;
  for (const std::string& statement : Statements(dialect)) text += statement + ";\n";
  return text;
}

bool EnsureStoreSchema(StoreConnection& connection, std::string* error) {
  // One creator or upgrader at a time: SQLite takes the write lock at BEGIN
  // IMMEDIATE, PostgreSQL a lock of the transaction (its CREATE ... IF NOT
  // EXISTS races).
  const bool sqlite = connection.Dialect() == SqlDialect::Sqlite;
  if (!connection.Run(sqlite ? "BEGIN IMMEDIATE" : "BEGIN") ||
      (!sqlite && !connection.Run("SELECT pg_advisory_xact_lock(7305218)", {}, nullptr))) {
    *error = connection.Error();
    return false;
  }
  std::vector<SqlRow> rows;
  if (!connection.Run(kRest[0]) || !connection.Run("SELECT version FROM schema_version", {}, &rows))
    return Refuse(connection, error, connection.Error());
  const std::string current = std::to_string(kStoreSchemaVersion);
  if (rows.empty()) {
    for (const std::string& statement : Statements(connection.Dialect()))
      if (!connection.Run(statement)) return Refuse(connection, error, connection.Error());
    if (!connection.Run("INSERT INTO schema_version (version) VALUES (?)", {current}, nullptr))
      return Refuse(connection, error, connection.Error());
  } else {
    std::string found = rows.size() == 1 && rows[0].size() == 1 && rows[0][0] ? *rows[0][0] : "";
    // Read from the database: said only when it is a short number.
    if (found.size() > 9 || !std::all_of(found.begin(), found.end(),
                                         [](unsigned char c) { return std::isdigit(c) != 0; }))
      found.clear();
    const int version = found.empty() ? 0 : std::stoi(found);
    if (version < 1 || version > kStoreSchemaVersion)
      return Refuse(connection, error,
                    "the store's schema is version " + (found.empty() ? "unknown" : found) +
                        "; this scanhost knows versions 1 to " + current +
                        " only (a newer scanhost wrote it?)");
    for (const Upgrade& upgrade : kUpgrades)
      if (upgrade.from >= version && !connection.Run(upgrade.statement))
        return Refuse(connection, error,
                      "upgrading the store from version " + std::to_string(upgrade.from) + ": " +
                          connection.Error());
    if (version != kStoreSchemaVersion &&
        !connection.Run("UPDATE schema_version SET version = ?", {current}, nullptr))
      return Refuse(connection, error, connection.Error());
  }
  if (!connection.Run("COMMIT")) {
    *error = connection.Error();
    return false;
  }
  return true;
}
