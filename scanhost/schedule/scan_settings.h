// The workers, the descriptors and the rate of a scan, chosen from the work
// and the machine unless --threads says.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "scanhost/schedule/concurrency_plan.h"
#include "scanhost/schedule/scan_scheduler.h"

// What the command line asks of the scan's pace and size.
struct ScanAsked {
  size_t threads = 0;  // 0: chosen here
  int32_t textSize = 1024;
  double rate = 0;  // addresses begun per second; 0: no bound
};

// The settings of one scan and how they were reached.
struct ScanChoice {
  ScanSettings settings;
  ConcurrencyChoice concurrency;  // why the workers are as many as they are
  uint64_t freeDescriptors = 0;   // how many descriptors the calls may hold
  uint64_t waves = 1;             // rounds of calls the workers need at most
};

// The settings for `addresses` scanned with `columns`.
ScanChoice ChooseScanSettings(const ScanAsked& asked, uint64_t addresses,
                              const std::vector<ScanColumn>& columns);
