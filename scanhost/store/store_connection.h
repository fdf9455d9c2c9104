// One connection to the store's database, whatever its engine: statements
// with ? marks and text parameters, rows of text back. The schema, the
// recording and the readings are written once above this.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

using SqlValue = std::optional<std::string>;  // nullopt: SQL NULL
using SqlRow = std::vector<SqlValue>;

// Where the two engines' SQL differs.
enum class SqlDialect { Sqlite, Postgres };

class StoreConnection {
 public:
  virtual ~StoreConnection() = default;
  // Runs one statement, the `count` values at `params` bound to its ? marks
  // in order; the rows it gives are added to `rows` when not null. False
  // with Error() set.
  virtual bool Run(const std::string& sql, const SqlValue* params, size_t count,
                   std::vector<SqlRow>* rows) = 0;
  // PostgreSQL: adds rows to `table` by COPY, in one round trip and without
  // a statement to parse; `values` holds them one after another, a value
  // for each of `columns`. Other engines insert instead (false here).
  virtual bool Copy(const std::string& /*table*/, const std::vector<std::string>& /*columns*/,
                    const std::vector<SqlValue>& /*values*/) {
    return false;
  }
  virtual SqlDialect Dialect() const = 0;
  // Why the last Run failed, on one line.
  virtual std::string Error() const = 0;

  bool Run(const std::string& sql, const std::vector<SqlValue>& params, std::vector<SqlRow>* rows) {
    return Run(sql, params.data(), params.size(), rows);
  }
  bool Run(const std::string& sql) { return Run(sql, nullptr, 0, nullptr); }
};

// The SQLite file at `path`, created when missing: WAL journal, a busy
// timeout so that several scanners write one file at once. Null with the
// reason in `error`.
std::unique_ptr<StoreConnection> OpenSqliteStore(const std::string& path, std::string* error);

// The PostgreSQL database of a libpq connection string or URI. Null with the
// reason in `error`.
std::unique_ptr<StoreConnection> OpenPostgresStore(const std::string& conninfo, std::string* error);
