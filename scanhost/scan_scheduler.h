// The scan: every (address, plug-in) Scan call is a task for a pool of worker
// threads; finished addresses are handed back in ascending order.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "plugin_api/plugin_api.h"
#include "scanhost/target_list.h"

// One column of the scan: a module's Scan and what it needs.
struct ScanColumn {
  ScanFunction scan = nullptr;
  std::string module;   // the module's file, as messages name it
  uint32_t descriptors = 1;  // descriptors one call may hold at once
};

// Pacing, per column: at most kPaceBurst calls started recently and still
// running. A call stops counting once it is older than the pace age: 15 ms
// while the column's calls are silent, so a silent range starts its calls at
// kPaceBurst per 15 ms. Until the column's first answer, the first burst
// counts for kPaceFirstAge and each further one half as long (a cold or busy
// agent answers late); once some answer came after its call had stopped
// counting (a busy agent), every burst counts for kPaceAnsweringAge. While answers
// come, four times the slowest recent answer (within those bounds), so that
// quick answers (ARP on a LAN) keep the silent addresses among them starting
// fast.
constexpr size_t kPaceBurst = 64;
constexpr std::chrono::milliseconds kPaceAge{15};
constexpr std::chrono::milliseconds kPaceFirstAge{250};
constexpr std::chrono::milliseconds kPaceAnsweringAge{250};

struct ScanSettings {
  size_t threads = 0;         // 0: one per task, at most kDefaultThreads
  int32_t textSize = 1024;    // the size of each call's text buffer
  size_t window = 0;          // addresses in flight at most; 0: from threads
  size_t stackBytes = 512 * 1024;
  uint64_t descriptors = 0;   // descriptors the running calls may hold; 0: no bound
  double rate = 0;            // Scan calls started per second at most; 0: no bound
  size_t paceBurst = kPaceBurst;  // per column; 0: no pacing
  std::chrono::milliseconds paceAge = kPaceAge;
  std::chrono::milliseconds paceAnsweringAge = kPaceAnsweringAge;
};

constexpr size_t kDefaultThreads = 1024;

// What the scan ended with.
struct ScanSummary {
  uint64_t rows = 0;         // addresses handed back, all columns scanned
  uint64_t addresses = 0;    // addresses in the set
  size_t threads = 0;        // workers actually started
  size_t threadsWanted = 0;  // workers asked for
  int threadError = 0;       // why the next worker could not start, if one could not
  bool interrupted = false;  // stopped before every address was scanned
  bool callsRunning = false; // stopped with calls still running (never joined)
  // Per column: calls after which errno told of a local shortage (no
  // descriptor, no buffer, no memory), and the first such errno.
  std::vector<uint64_t> localFailures;
  std::vector<int> localErrors;
};

// One address's column texts, in the order of the plug-ins.
using RowHandler = std::function<void(uint32_t address, const std::vector<std::string>& texts)>;
// Called now and then from the calling thread with the addresses whose
// every column is done.
using ProgressHandler = std::function<void(uint64_t doneAddresses, uint64_t totalAddresses)>;

// Runs `columns` over every address of `addresses` and returns when the scan
// is over. Rows arrive on the calling thread in address order; at most
// `window` addresses are held at once, so memory does not grow with the
// range. Calls start only while the descriptors they may hold fit in
// `settings.descriptors`, and at the pace the settings allow.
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
