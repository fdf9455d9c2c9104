// Timed Scan calls for the verbose summary: each column's calls counted and
// their durations added up, without changing what the calls do.
#pragma once

#include <cstddef>
#include <cstdint>

#include "plugin_api/plugin_api.h"

// Columns beyond this many are scanned untimed.
constexpr size_t kTimedColumns = 32;

// A Scan function that calls `scan` and adds its duration to `column`'s
// figures; `scan` itself when `column` has no slot. One scan per column.
ScanFunction TimedScan(size_t column, ScanFunction scan);

struct CallTiming {
  uint64_t calls = 0;
  double seconds = 0;  // all calls together
  double longest = 0;  // the slowest call
};
CallTiming TimingOf(size_t column);
