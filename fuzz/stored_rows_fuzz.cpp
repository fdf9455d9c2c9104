// Feeds arbitrary rows to the readings of a store, as a database that
// someone else wrote (or tampered with) would give them back: the last
// observations that --compare last reads, an address's and a hardware
// address's observations, and the histories and their table and JSON made
// from them. The input is the answers to the statements in the order they
// are asked: answers split by 0x1E, rows by '\n', values by '\t', a value
// of the one byte 0x1F being NULL. What is believed must be bounded and in
// order, the table must carry no control byte but its line ends, and the
// JSON must read back.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "scanhost/run/stored_old_scan.h"
#include "scanhost/store/store_history.h"
#include "scanhost/store/stored_observations.h"
#include "scanhost/store/stored_text.h"

namespace {

constexpr size_t kLargestInput = size_t{64} << 10;

// A connection whose every statement gets the next answer of the input.
class ScriptedStore : public StoreConnection {
 public:
  explicit ScriptedStore(const std::string& bytes) {
    size_t from = 0;
    for (;;) {
      const size_t end = bytes.find('\x1e', from);
      answers_.push_back(Rows(bytes.substr(from, end - from)));
      if (end == std::string::npos) break;
      from = end + 1;
    }
  }

  bool Run(const std::string& /*sql*/, const SqlValue* /*params*/, size_t /*count*/,
           std::vector<SqlRow>* rows) override {
    if (next_ >= answers_.size()) return false;
    const std::vector<SqlRow>& answer = answers_[next_++];
    if (rows != nullptr) rows->insert(rows->end(), answer.begin(), answer.end());
    return true;
  }
  SqlDialect Dialect() const override { return SqlDialect::Sqlite; }
  std::string Error() const override { return "no more answers"; }

 private:
  static std::vector<SqlRow> Rows(const std::string& answer) {
    std::vector<SqlRow> rows;
    if (answer.empty()) return rows;
    size_t from = 0;
    for (;;) {
      const size_t end = answer.find('\n', from);
      const std::string line = answer.substr(from, end - from);
      SqlRow row;
      size_t at = 0;
      for (;;) {
        const size_t tab = line.find('\t', at);
        const std::string value = line.substr(at, tab - at);
        row.push_back(value == "\x1f" ? SqlValue() : SqlValue(value));
        if (tab == std::string::npos) break;
        at = tab + 1;
      }
      rows.push_back(std::move(row));
      if (end == std::string::npos) break;
      from = end + 1;
    }
    return rows;
  }

  std::vector<std::vector<SqlRow>> answers_;
  size_t next_ = 0;
};

void CheckCells(const StoredObservation& seen) {
  for (const StoredCell& cell : seen.cells)
    if (cell.column.size() > kStoredTextLimit || cell.state.size() > kStoredTextLimit ||
        cell.text.size() > kStoredTextLimit)
      __builtin_trap();
}

void CheckHistory(const History& history) {
  const std::string table = HistoryTable(history);
  for (const char c : table)
    if ((static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == '\x7f') __builtin_trap();
  const nlohmann::json json = nlohmann::json::parse(HistoryJson(history), nullptr, false);
  if (json.is_discarded() || !json.is_object()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kLargestInput) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  // 127.0.0.0/24 and 127.0.2.0/24: a quiet range read back covers at most
  // these.
  AddressSet targets;
  targets.Add({0x7F000000, 0x7F0000FF});
  targets.Add({0x7F000200, 0x7F0002FF});
  std::string error;
  {
    ScriptedStore store(bytes);
    std::vector<StoredObservation> last;
    if (ReadLastObservations(store, targets, &last, &error)) {
      uint64_t index = 0;
      for (size_t i = 0; i < last.size(); ++i) {
        if (!targets.IndexOf(last[i].address, &index)) __builtin_trap();
        if (i > 0 && last[i - 1].address >= last[i].address) __builtin_trap();
        CheckCells(last[i]);
      }
    }
  }
  {
    ScriptedStore store(bytes);
    OldScan old;
    if (ReadStoredOldScan(store, "fuzz", targets, &old, &error)) {
      for (size_t i = 0; i < old.rows.size(); ++i) {
        if (i > 0 && old.rows[i - 1].first >= old.rows[i].first) __builtin_trap();
        if (old.rows[i].second.size() != old.columns.size()) __builtin_trap();
        if (i < old.known.size() && old.known[i].size() != old.columns.size()) __builtin_trap();
      }
    } else if (error.empty()) {
      __builtin_trap();
    }
  }
  {
    ScriptedStore store(bytes);
    std::vector<StoredObservation> seen;
    if (ReadAddressObservations(store, 0x7F000002, &seen, &error)) {
      for (size_t i = 0; i < seen.size(); ++i) {
        if (i > 0 && seen[i - 1].scan >= seen[i].scan) __builtin_trap();
        CheckCells(seen[i]);
      }
      CheckHistory(AddressHistory("127.0.0.2", seen));
    }
  }
  {
    ScriptedStore store(bytes);
    std::vector<StoredObservation> seen;
    if (ReadMacObservations(store, "0a:1b:2c:3d:4e:02", &seen, &error)) {
      for (const StoredObservation& one : seen) CheckCells(one);
      CheckHistory(MacHistory("0A:1B:2C:3D:4E:02", seen));
    }
  }
  return 0;
}
