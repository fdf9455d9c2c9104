// ScanRecorder.
#include "scanhost/store/scan_recorder.h"

#include <algorithm>
#include <chrono>
#include <iterator>

#include "scanhost/modules/column_answer.h"
#include "scanhost/output/text_escaping.h"
#include "scanhost/output/typed_values.h"
#include "scanhost/store/stored_observations.h"
#include "scanhost/store/stored_text.h"
#include "util/diagnostics.h"

namespace {

// Rows a transaction carries, and the longest a row waits for its
// transaction: a slow scan is recorded as it goes, a lost database is found
// within a second.
constexpr size_t kBatchRows = 512;
constexpr auto kBatchWait = std::chrono::seconds(1);
// Rows waiting at most; beyond, the scan waits for the database.
constexpr size_t kPendingLimit = 65536;
// Rows one INSERT carries at most (within both engines' parameter limits).
constexpr size_t kRowsPerInsert = 200;

// The value of a typed JSON member ("\"uptime_seconds\":12" gives "12").
SqlValue TypedValueOf(const std::string& title, const std::string& text) {
  const std::string member = TypedJsonMember(title, text);
  const size_t colon = member.find("\":");
  if (colon == std::string::npos) return std::nullopt;
  return member.substr(colon + 2);
}

std::string IntervalsText(const std::vector<AddressInterval>& intervals) {
  std::string text;
  for (const AddressInterval& interval : intervals)
    text += (text.empty() ? "" : ",") + FormatInterval(interval);
  return text;
}

}  // namespace

ScanRecorder::~ScanRecorder() {
  if (!writer_.joinable()) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    ending_ = true;
  }
  wake_.notify_one();
  writer_.join();
}

bool ScanRecorder::Begin(const StoredScanStart& scan, const std::vector<std::string>& columns) {
  columns_ = columns;
  std::vector<SqlRow> rows;
  if (!connection_.Run(
          "INSERT INTO scans (started, scanhost_version, command, targets, "
          "interface, site, shard) VALUES (?, ?, ?, ?, ?, ?, ?) RETURNING id",
          {scan.started, scan.version, StorableText(scan.command), StorableText(scan.targets),
           StorableText(scan.interface), StorableText(scan.site), scan.shard},
          &rows) ||
      rows.size() != 1 || rows[0].empty() || !rows[0][0]) {
    Fail("could not record the scan");
    return false;
  }
  scanId_ = *rows[0][0];
  writer_ = std::thread([this] { WriteBatches(); });
  return true;
}

void ScanRecorder::Host(uint32_t address, bool discovered, const std::vector<std::string>& texts,
                        const std::vector<bool>& localFailures) {
  if (failed_.load() || !writer_.joinable()) return;
  const char* discovery = discovered ? "up" : "not asked";
  const auto failedAt = [&](size_t i) { return i < localFailures.size() && localFailures[i]; };
  const bool anyFailed =
      std::find(localFailures.begin(), localFailures.end(), true) != localFailures.end();
  if (!anyFailed &&
      std::none_of(texts.begin(), texts.end(), [](const std::string& t) { return IsAnswer(t); })) {
    if (quiet_.discovery == discovery && quiet_.addresses.last + 1ULL == address) {
      quiet_.addresses.last = address;
      return;
    }
    CloseQuietRun();
    quiet_ = {{address, address}, discovery};
    return;
  }
  CloseQuietRun();
  const std::string where = std::to_string(address);
  // The values are made outside the lock and moved in, never copied.
  std::vector<SqlValue> cells;
  cells.reserve(6 * texts.size());
  for (size_t i = 0; i < texts.size() && i < columns_.size(); ++i) {
    // A column that wrote nothing has no cell, unless its call failed
    // here: a silent range costs its hosts' rows only.
    const bool failed = failedAt(i);
    if (texts[i].empty() && !failed) continue;
    const bool answered = IsAnswer(texts[i]);
    cells.emplace_back(scanId_);
    cells.emplace_back(where);
    cells.emplace_back(columns_[i]);
    cells.emplace_back(std::string(answered ? kAnswered : failed ? kLocalFailure : kSilent));
    cells.emplace_back(StorableText(texts[i]));
    cells.emplace_back(answered ? TypedValueOf(columns_[i], texts[i]) : std::nullopt);
  }
  std::unique_lock<std::mutex> lock(mutex_);
  // Far behind: the scan waits rather than the memory grow.
  room_.wait(lock, [this] { return pending_.rows < kPendingLimit || failed_.load(); });
  pending_.hosts.emplace_back(scanId_);
  pending_.hosts.emplace_back(where);
  pending_.hosts.emplace_back(std::string(discovery));
  pending_.cells.insert(pending_.cells.end(), std::make_move_iterator(cells.begin()),
                        std::make_move_iterator(cells.end()));
  Queued(1);
}

void ScanRecorder::Down(const std::vector<AddressInterval>& intervals) {
  for (const AddressInterval& interval : intervals) Quiet(interval, "down");
}

void ScanRecorder::CloseQuietRun() {
  if (quiet_.discovery == nullptr) return;
  Quiet(quiet_.addresses, quiet_.discovery);
  quiet_.discovery = nullptr;
}

void ScanRecorder::Quiet(const AddressInterval& addresses, const char* discovery) {
  if (failed_.load() || !writer_.joinable()) return;
  const std::lock_guard<std::mutex> lock(mutex_);
  pending_.quiet.insert(pending_.quiet.end(), {scanId_, std::to_string(addresses.first),
                                               std::to_string(addresses.last), discovery});
  Queued(1);
}

// Under the lock.
void ScanRecorder::Queued(size_t rows) {
  pending_.rows += rows;
  if (pending_.rows >= kBatchRows) wake_.notify_one();
}

void ScanRecorder::WriteBatches() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait_for(lock, kBatchWait, [this] { return ending_ || pending_.rows >= kBatchRows; });
    Batch batch;
    std::swap(batch, pending_);
    // The next batch is likely the size of this one.
    pending_.hosts.reserve(batch.hosts.size());
    pending_.cells.reserve(batch.cells.size());
    const bool last = ending_;
    lock.unlock();
    room_.notify_all();
    Write(batch);
    if (last) return;
    lock.lock();
  }
}

bool ScanRecorder::Insert(const std::string& head, size_t width,
                          const std::vector<SqlValue>& values) {
  const size_t rows = values.size() / width;
  std::string marks = "(";
  for (size_t i = 0; i < width; ++i) marks += i == 0 ? "?" : ", ?";
  marks += ")";
  for (size_t first = 0; first < rows; first += kRowsPerInsert) {
    const size_t count = std::min(kRowsPerInsert, rows - first);
    std::string sql = head + " VALUES ";
    for (size_t i = 0; i < count; ++i) sql += (i == 0 ? "" : ", ") + marks;
    if (!connection_.Run(sql, values.data() + first * width, count * width, nullptr)) return false;
  }
  return true;
}

bool ScanRecorder::Add(const std::string& table, const std::vector<std::string>& columns,
                       const std::vector<SqlValue>& values) {
  if (values.empty()) return true;
  if (connection_.Dialect() == SqlDialect::Postgres)
    return connection_.Copy(table, columns, values);
  std::string head = "INSERT INTO " + table + " (";
  for (size_t i = 0; i < columns.size(); ++i) head += (i == 0 ? "" : ", ") + columns[i];
  return Insert(head + ")", columns.size(), values);
}

// On the writer's thread, or after it ended.
void ScanRecorder::Write(const Batch& batch) {
  if (failed_.load() || batch.rows == 0) return;
  const bool written =
      connection_.Run("BEGIN") && Add("hosts", {"scan_id", "address", "discovery"}, batch.hosts) &&
      Add("cells", {"scan_id", "address", "column_name", "state", "text", "typed_value"},
          batch.cells) &&
      Add("quiet_ranges", {"scan_id", "first_address", "last_address", "discovery"}, batch.quiet) &&
      connection_.Run("COMMIT");
  if (!written) {
    Fail("could not record the scan's rows");
    connection_.Run("ROLLBACK");
    room_.notify_all();
  }
}

void ScanRecorder::End(const std::string& finished, bool interrupted,
                       const std::vector<AddressInterval>& unfinished) {
  if (!writer_.joinable()) return;
  CloseQuietRun();
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    ending_ = true;
  }
  wake_.notify_one();
  writer_.join();
  if (failed_.load()) return;
  if (!connection_.Run(
          "UPDATE scans SET finished = ?, interrupted = ?, unfinished = ? WHERE id = ?",
          {finished, interrupted ? "1" : "0", IntervalsText(unfinished), scanId_}, nullptr))
    Fail("could not mark the scan finished");
}

void ScanRecorder::Fail(const std::string& what) {
  if (failed_.exchange(true)) return;
  Complain("--store " + name_ + ": " + what + " (" + TerminalText(connection_.Error()) +
           "); the scan goes on without the store");
}
