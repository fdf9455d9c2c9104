// The scan: every (address, column) Scan call is a task; a pool of worker
// threads that grows with the calls in flight takes them through the call
// gate, and finished addresses are handed back in ascending order.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "plugin_api/plugin_api.h"
#include "scanhost/schedule/call_gate.h"
#include "scanhost/schedule/scan_summary.h"
#include "scanhost/targets/address_set.h"

// A column's text for an address (host order) that the scan already has,
// written into `text` (`textSize` bytes, zeroed) as the column's Scan would;
// false when it has none and the call must be made.
using KnownText = std::function<bool(uint32_t address, char* text, int32_t textSize)>;

// One column of the scan: a module's Scan and what it needs.
struct ScanColumn {
  ScanFunction scan = nullptr;
  std::string module;         // the module's file, as messages name it
  uint32_t descriptors = 1;   // descriptors one call may hold at once
  KnownText known = nullptr;  // unset: every address is called
};

struct ScanSettings {
  size_t threads = 0;       // workers at most; 0: DefaultThreadCount
  int32_t textSize = 1024;  // the size of each call's text buffer
  size_t window = 0;        // addresses in flight at most; 0: from threads
  size_t stackBytes = size_t{512} * 1024;
  GateSettings gate;  // descriptor budget, address rate, pace
};

constexpr size_t kDefaultThreads = 1024;

// One address's column texts, in the order of the columns, and which of its
// calls lacked a local resource (their texts are no answer from the network).
using RowHandler = std::function<void(uint32_t address, const std::vector<std::string>& texts,
                                      const std::vector<bool>& localFailures)>;
// How far the scan is: the addresses whose every column is done, and once
// every call has started (the tail), the calls still in flight per column.
struct ScanProgress {
  uint64_t done = 0;
  uint64_t total = 0;
  bool allStarted = false;
  std::vector<uint64_t> inFlight;  // in the order of the columns
};
// Called now and then from the calling thread.
using ProgressHandler = std::function<void(const ScanProgress& progress)>;

// Runs `columns` over every address of `addresses` and returns when the scan
// is over. Rows arrive on the calling thread in address order; at most
// `window` addresses are held at once, so memory does not grow with the
// range. A worker is added only when a call may start and every worker is
// inside a call, so calls that return quickly need few threads. Calls start
// as the gate allows (settings.gate); a text a column already knows takes
// neither a call nor the gate.
// When `stop` becomes true no further Scan starts; the addresses whose every
// column was scanned are handed back at once and RunScan returns without
// waiting for the calls still running (summary.callsRunning): the caller
// must then end the process without unloading the modules.
// The workers block the process's asynchronous signals; they reach the
// calling thread only.
ScanSummary RunScan(const AddressSet& addresses, const std::vector<ScanColumn>& columns,
                    const ScanSettings& settings, const std::atomic<bool>& stop,
                    const RowHandler& onRow, const ProgressHandler& onProgress);

// The default pool size for `tasks` Scan calls.
size_t DefaultThreadCount(uint64_t tasks);
