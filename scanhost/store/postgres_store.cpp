// The store in a PostgreSQL database (libpq), which many scanners write at
// once.
#include <libpq-fe.h>

#include <map>

#include "scanhost/store/store_connection.h"

namespace {

// The ? marks of the shared SQL as PostgreSQL's $1, $2, ... (the shared
// statements hold no ? inside a literal).
std::string Numbered(const std::string& sql) {
  std::string out;
  int next = 1;
  for (const char c : sql) {
    if (c == '?')
      out += "$" + std::to_string(next++);
    else
      out += c;
  }
  return out;
}

// libpq's message on one line.
std::string OneLine(const char* message) {
  std::string line = message != nullptr ? message : "";
  while (!line.empty() && (line.back() == '\n' || line.back() == ' ')) line.pop_back();
  std::string joined;
  for (const char c : line) {
    const bool blank = c == '\n' || c == '\t' || c == ' ';
    if (blank && (joined.empty() || joined.back() == ' ')) continue;
    joined += blank ? ' ' : c;
  }
  return joined;
}

void Quiet(void* /*unused*/, const PGresult* /*notice*/) {}

class PostgresConnection : public StoreConnection {
 public:
  using StoreConnection::Run;
  explicit PostgresConnection(PGconn* connection) : connection_(connection) {
    // Notices ("relation already exists, skipping") are not the scan's news.
    PQsetNoticeReceiver(connection_, Quiet, nullptr);
  }
  ~PostgresConnection() override { PQfinish(connection_); }
  PostgresConnection(const PostgresConnection&) = delete;
  PostgresConnection& operator=(const PostgresConnection&) = delete;

  bool Run(const std::string& sql, const SqlValue* params, size_t count,
           std::vector<SqlRow>* rows) override {
    std::vector<const char*> values;
    values.reserve(count);
    for (size_t i = 0; i < count; ++i) values.push_back(params[i] ? params[i]->c_str() : nullptr);
    PGresult* result = nullptr;
    const std::string* prepared = count == 0 ? nullptr : Prepared(sql, count);
    if (prepared != nullptr)
      result = PQexecPrepared(connection_, prepared->c_str(), static_cast<int>(values.size()),
                              values.data(), nullptr, nullptr, 0);
    else if (count != 0)
      return false;  // Error() set by Prepared
    else
      result = PQexecParams(connection_, sql.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0);
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
      error_ =
          OneLine(result != nullptr ? PQresultErrorMessage(result) : PQerrorMessage(connection_));
      if (error_.empty()) error_ = OneLine(PQerrorMessage(connection_));
      PQclear(result);
      return false;
    }
    if (rows != nullptr) {
      const int tuples = PQntuples(result);
      const int columns = PQnfields(result);
      for (int r = 0; r < tuples; ++r) {
        SqlRow row;
        for (int c = 0; c < columns; ++c) {
          if (PQgetisnull(result, r, c) != 0)
            row.emplace_back();
          else
            row.emplace_back(std::string(PQgetvalue(result, r, c),
                                         static_cast<size_t>(PQgetlength(result, r, c))));
        }
        rows->push_back(std::move(row));
      }
    }
    PQclear(result);
    return true;
  }

  bool Copy(const std::string& table, const std::vector<std::string>& columns,
            const std::vector<SqlValue>& values) override {
    if (columns.empty() || values.empty()) return true;
    std::string sql = "COPY " + table + " (";
    for (size_t i = 0; i < columns.size(); ++i) sql += (i == 0 ? "" : ", ") + columns[i];
    sql += ") FROM STDIN";
    PGresult* result = PQexec(connection_, sql.c_str());
    const bool started = PQresultStatus(result) == PGRES_COPY_IN;
    if (!started) return Failed(result);
    PQclear(result);
    std::string text;
    bool sent = true;
    for (size_t i = 0; i < values.size() && sent; ++i) {
      CopyField(values[i], &text);
      text += (i + 1) % columns.size() == 0 ? '\n' : '\t';
      if (text.size() >= kCopyChunk || i + 1 == values.size()) {
        sent = PQputCopyData(connection_, text.data(), static_cast<int>(text.size())) == 1;
        text.clear();
      }
    }
    sent = PQputCopyEnd(connection_, sent ? nullptr : "the scan's rows could not be sent") == 1 &&
           sent;
    // The COPY's outcome, then nothing: each result is read to the end.
    bool ok = sent;
    error_ = sent ? "" : OneLine(PQerrorMessage(connection_));
    while ((result = PQgetResult(connection_)) != nullptr) {
      if (PQresultStatus(result) != PGRES_COMMAND_OK) {
        if (ok || error_.empty()) error_ = OneLine(PQresultErrorMessage(result));
        ok = false;
      }
      PQclear(result);
      if (PQstatus(connection_) == CONNECTION_BAD) break;
    }
    if (!ok && error_.empty()) error_ = OneLine(PQerrorMessage(connection_));
    return ok;
  }

  SqlDialect Dialect() const override { return SqlDialect::Postgres; }
  std::string Error() const override { return error_; }

 private:
  // Bytes of COPY data sent at once.
  static constexpr size_t kCopyChunk = size_t{1} << 16;

  // A value in COPY's text form: NULL as \N, the separators and the
  // backslash escaped.
  static void CopyField(const SqlValue& value, std::string* text) {
    if (!value) {
      *text += "\\N";
      return;
    }
    for (const char c : *value) switch (c) {
        case '\\':
          *text += "\\\\";
          break;
        case '\n':
          *text += "\\n";
          break;
        case '\r':
          *text += "\\r";
          break;
        case '\t':
          *text += "\\t";
          break;
        default:
          *text += c;
      }
  }

  bool Failed(PGresult* result) {
    error_ =
        OneLine(result != nullptr ? PQresultErrorMessage(result) : PQerrorMessage(connection_));
    if (error_.empty()) error_ = OneLine(PQerrorMessage(connection_));
    PQclear(result);
    return false;
  }

  // The server's prepared statement of `sql`, parsed and planned once: the
  // batches repeat a few statements many times. Null, Error() set, when the
  // server refused it.
  const std::string* Prepared(const std::string& sql, size_t params) {
    const auto found = prepared_.find(sql);
    if (found != prepared_.end()) return &found->second;
    const std::string name = "s" + std::to_string(prepared_.size() + 1);
    PGresult* result = PQprepare(connection_, name.c_str(), Numbered(sql).c_str(),
                                 static_cast<int>(params), nullptr);
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
    if (!ok)
      error_ =
          OneLine(result != nullptr ? PQresultErrorMessage(result) : PQerrorMessage(connection_));
    PQclear(result);
    if (!ok) return nullptr;
    return &prepared_.emplace(sql, name).first->second;
  }

  PGconn* connection_;
  std::map<std::string, std::string> prepared_;  // SQL, the name of its statement
  std::string error_;
};

}  // namespace

std::unique_ptr<StoreConnection> OpenPostgresStore(const std::string& conninfo,
                                                   std::string* error) {
  PGconn* connection = PQconnectdb(conninfo.c_str());
  if (connection == nullptr) {
    *error = "out of memory";
    return nullptr;
  }
  if (PQstatus(connection) != CONNECTION_OK) {
    *error = OneLine(PQerrorMessage(connection));
    PQfinish(connection);
    return nullptr;
  }
  // Texts are stored as UTF-8 whatever the server's default.
  PQsetClientEncoding(connection, "UTF8");
  auto store = std::make_unique<PostgresConnection>(connection);
  // A commit returns before the server's disk has it: each batch stays
  // atomic, and a server that crashes loses at most its last moments of
  // rows, not its consistency; the scan no longer waits for the disk.
  if (!store->Run("SET synchronous_commit TO off")) {
    *error = store->Error();
    return nullptr;
  }
  return store;
}
