// Records one scan in the store as it runs: the scan's row first, marked
// unfinished; the hosts and their cells in batches, one transaction each,
// written by a thread of its own so that the scan never waits for the
// database (unless it falls far behind); the scan's end last. A store that
// fails (a database gone away) is said at once and left alone; the scan goes
// on.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "scanhost/store/store_connection.h"
#include "scanhost/targets/address_set.h"

// What a scan is, as its row records it at the start.
struct StoredScanStart {
  std::string started;  // ISO 8601, UTC
  std::string version;
  std::string command;  // secrets masked
  std::string targets;  // as typed
  std::string interface;
  std::string site;
  std::string shard;  // "K/N", or ""
};

class ScanRecorder {
 public:
  // `name` names the store in messages.
  ScanRecorder(StoreConnection& connection, std::string name)
      : connection_(connection), name_(std::move(name)) {}
  ~ScanRecorder();
  ScanRecorder(const ScanRecorder&) = delete;
  ScanRecorder& operator=(const ScanRecorder&) = delete;

  // The scan's row, and the titles of the columns whose texts Host gets.
  bool Begin(const StoredScanStart& scan, const std::vector<std::string>& columns);
  // One address asked: `discovered` whether discovery found it up (false:
  // not asked, -Pn), its columns' texts and which of them failed for a
  // local cause (stored as such: unknown, not silent). One where no column
  // answered nor failed joins the run of such addresses before it: one row
  // per run.
  void Host(uint32_t address, bool discovered, const std::vector<std::string>& texts,
            const std::vector<bool>& localFailures = {});
  // Addresses discovery found down: one row per interval.
  void Down(const std::vector<AddressInterval>& intervals);
  // The scan's end: what is pending written, the row marked finished.
  void End(const std::string& finished, bool interrupted,
           const std::vector<AddressInterval>& unfinished);
  // Whether the store failed (said once, when it did).
  bool Failed() const { return failed_.load(); }

 private:
  // Rows waiting for their transaction, flattened.
  struct Batch {
    std::vector<SqlValue> hosts;
    std::vector<SqlValue> cells;
    std::vector<SqlValue> quiet;
    size_t rows = 0;
  };

  // A run of addresses where nothing answered (kept by the caller's thread).
  struct QuietRun {
    AddressInterval addresses{0, 0};
    const char* discovery = nullptr;  // null: no run open
  };

  void Queued(size_t rows);
  void Quiet(const AddressInterval& addresses, const char* discovery);
  void CloseQuietRun();
  void WriteBatches();
  void Write(const Batch& batch);
  // Adds the rows of `values` (a value for each of `columns` a row) to
  // `table`: by COPY on PostgreSQL, by INSERTs of many rows elsewhere.
  bool Add(const std::string& table, const std::vector<std::string>& columns,
           const std::vector<SqlValue>& values);
  bool Insert(const std::string& head, size_t width, const std::vector<SqlValue>& values);
  void Fail(const std::string& what);

  StoreConnection& connection_;
  std::string name_;
  std::string scanId_;
  std::vector<std::string> columns_;
  std::mutex mutex_;
  std::condition_variable wake_;  // a batch is full, or the scan ended
  std::condition_variable room_;  // the writer took the pending rows
  Batch pending_;
  QuietRun quiet_;
  bool ending_ = false;
  std::thread writer_;
  std::atomic<bool> failed_{false};
};
