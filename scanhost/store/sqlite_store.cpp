// The store in an SQLite file (libsqlite3, in the process).
#include <sqlite3.h>

#include <map>

#include "scanhost/store/store_connection.h"

namespace {

// How long a writer waits for another scanner's transaction on the file.
constexpr int kBusyMilliseconds = 30000;

class SqliteConnection : public StoreConnection {
 public:
  using StoreConnection::Run;
  explicit SqliteConnection(sqlite3* db) : db_(db) {}
  ~SqliteConnection() override {
    for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
    sqlite3_close(db_);
  }
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  bool Run(const std::string& sql, const SqlValue* params, size_t count,
           std::vector<SqlRow>* rows) override {
    sqlite3_stmt* statement = Prepared(sql);
    if (statement == nullptr) return Failed();
    // The texts are bound where they lie (SQLITE_STATIC): they outlive the
    // statement's steps, and the bindings are cleared before Run returns.
    const Unbind unbind{statement};
    for (size_t i = 0; i < count; ++i) {
      const int at = static_cast<int>(i + 1);
      const int bound = params[i]
                            ? sqlite3_bind_text(statement, at, params[i]->data(),
                                                static_cast<int>(params[i]->size()), SQLITE_STATIC)
                            : sqlite3_bind_null(statement, at);
      if (bound != SQLITE_OK) return Failed();
    }
    for (;;) {
      const int step = sqlite3_step(statement);
      if (step == SQLITE_DONE) break;
      if (step != SQLITE_ROW) return Failed();
      if (rows == nullptr) continue;
      SqlRow row;
      const int columns = sqlite3_column_count(statement);
      for (int c = 0; c < columns; ++c) {
        if (sqlite3_column_type(statement, c) == SQLITE_NULL) {
          row.emplace_back();
          continue;
        }
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
        row.emplace_back(
            std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, c))));
      }
      rows->push_back(std::move(row));
    }
    return true;
  }

  SqlDialect Dialect() const override { return SqlDialect::Sqlite; }
  std::string Error() const override { return error_; }

 private:
  // Resets a statement and drops its bindings when a Run ends, however.
  class Unbind {
   public:
    explicit Unbind(sqlite3_stmt* statement) : statement_(statement) {}
    ~Unbind() {
      sqlite3_reset(statement_);
      sqlite3_clear_bindings(statement_);
    }
    Unbind(const Unbind&) = delete;
    Unbind& operator=(const Unbind&) = delete;

   private:
    sqlite3_stmt* statement_;
  };

  sqlite3_stmt* Prepared(const std::string& sql) {
    const auto found = statements_.find(sql);
    if (found != statements_.end()) return found->second;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr) !=
        SQLITE_OK)
      return nullptr;
    // Batches come in a few sizes only; a bound keeps odd ones from piling up.
    if (statements_.size() < 64) statements_[sql] = statement;
    return statement;
  }

  bool Failed() {
    error_ = sqlite3_errmsg(db_);
    return false;
  }

  sqlite3* db_;
  std::map<std::string, sqlite3_stmt*> statements_;
  std::string error_;
};

}  // namespace

std::unique_ptr<StoreConnection> OpenSqliteStore(const std::string& path, std::string* error) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    *error = db != nullptr ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, kBusyMilliseconds);
  auto connection = std::make_unique<SqliteConnection>(db);
  // WAL: readers never block the writer, and a killed writer's transaction
  // is rolled back at the next open. NORMAL is durable at each checkpoint.
  std::vector<SqlRow> mode;
  if (!connection->Run("PRAGMA journal_mode=WAL", {}, &mode) ||
      !connection->Run("PRAGMA synchronous=NORMAL") || !connection->Run("PRAGMA foreign_keys=ON")) {
    *error = connection->Error();
    return nullptr;
  }
  return connection;
}
