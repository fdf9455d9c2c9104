// What a scan measured, handed back by RunScan: rows, workers, each
// column's calls and their times, local shortages and the gate's figures.
#pragma once

#include <cstdint>
#include <vector>

#include "scanhost/schedule/call_gate.h"

// One column's calls.
struct ColumnFigures {
  uint64_t calls = 0;
  double seconds = 0;  // all calls together
  double longest = 0;  // the slowest call
  // Calls that came back without an answer and with errno at a local
  // shortage (no descriptor, no buffer, no memory), and the first such errno.
  uint64_t localShortages = 0;
  int firstShortage = 0;
  uint64_t known = 0;  // texts the scan already had (ScanColumn::known): no call
};

struct ScanSummary {
  uint64_t rows = 0;                   // addresses handed back, all columns scanned
  uint64_t addresses = 0;              // addresses in the set
  size_t threads = 0;                  // workers started, at most threadLimit
  size_t threadLimit = 0;              // workers the scan could grow to
  int threadError = 0;                 // why a further worker could not start, if one could not
  bool interrupted = false;            // stopped before every address was scanned
  bool callsRunning = false;           // stopped with calls still running (never joined)
  double seconds = 0;                  // from the first start to the last return
  std::vector<ColumnFigures> columns;  // in the order of the columns
  GateFigures gate;
};
