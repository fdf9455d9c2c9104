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

// The settings for `addresses` scanned with `columns`: `choice` says why
// the workers are as many as they are, `freeDescriptors` how many the
// calls may hold, `waves` how many rounds of calls the workers need at
// most (for the progress line).
ScanSettings ChooseScanSettings(const ScanAsked& asked, uint64_t addresses,
                                const std::vector<ScanColumn>& columns, ConcurrencyChoice* choice,
                                uint64_t* freeDescriptors, uint64_t* waves);
