// Records one scan in the store as it runs: the scan's row first, marked
// unfinished; the hosts and their cells in batches, one transaction each;
// the scan's end last. A store that fails (a database gone away) is said at
// once and left alone; the scan goes on.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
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

  // The scan's row, and the titles of the columns whose texts Host gets.
  bool Begin(const StoredScanStart& scan, const std::vector<std::string>& columns);
  // One address asked: `discovered` whether discovery found it up (false:
  // not asked, -Pn), and its columns' texts.
  void Host(uint32_t address, bool discovered, const std::vector<std::string>& texts);
  // Addresses discovery found down: one row per interval.
  void Down(const std::vector<AddressInterval>& intervals);
  // The scan's end: what is pending written, the row marked finished.
  void End(const std::string& finished, bool interrupted,
           const std::vector<AddressInterval>& unfinished);
  // Whether the store failed (said once, when it did).
  bool Failed() const { return failed_; }

 private:
  void FlushIfDue();
  void Flush();
  bool Insert(const std::string& head, size_t width, const std::vector<SqlValue>& values);
  void Fail(const std::string& what);

  StoreConnection& connection_;
  std::string name_;
  std::string scanId_;
  std::vector<std::string> columns_;
  std::vector<SqlValue> hosts_;  // pending rows, flattened
  std::vector<SqlValue> cells_;
  std::vector<SqlValue> down_;
  size_t pendingRows_ = 0;
  std::chrono::steady_clock::time_point lastFlush_;
  bool failed_ = false;
};
