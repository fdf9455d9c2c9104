// The earlier scan that --compare reads: a JSON, JSON Lines or CSV file that
// scanhost wrote, told apart by its content. Its bytes are data: the size is
// bounded, the file is read as a stream (only the rows are kept, never the
// document) and every row is checked before it is taken.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <utility>
#include <vector>

#include "scanhost/targets/address_set.h"

// The earlier scan as plain data, whatever it was read from (a file here, a
// store elsewhere); ScanComparison judges this scan's rows against it.
struct OldScan {
  // The column titles, the address aside, in the order of each row's cells.
  std::vector<std::string> columns;
  // Each address listed (ascending, once) with its cells in `columns` order;
  // the gone rows of a comparison are not listed.
  std::vector<std::pair<uint32_t, std::vector<std::string>>> rows;
  // When it began (ISO 8601, UTC), if known; a gone row's last sighting.
  std::string started;
  // Rows gathered from several scans (a store's last observations) say, per
  // row (when not empty, one entry per row): which of `columns` that row's
  // scan had, a column it lacked not being compared; and when it was seen,
  // said of it when gone in preference to `started`.
  std::vector<std::vector<bool>> known;
  std::vector<std::string> seen;
  // The scan was cut short (Ctrl-C): its rows cover only what it finished.
  bool interrupted = false;
  // When interrupted: the addresses it never finished, which a comparison
  // cannot judge.
  std::vector<AddressInterval> unfinished;
};

// Larger files are refused unread.
constexpr size_t kOldScanLimit = size_t{128} << 20;
// Bounds on what one file may hold: nesting, one text's bytes, the columns.
constexpr size_t kOldScanDepth = 16;
constexpr size_t kOldScanText = size_t{1} << 20;
constexpr size_t kOldScanColumns = 1024;

// Reads the scan from `in`, at most kOldScanLimit bytes. A comparison's own
// output reads as the scan it was: its gone rows and its comparison fields
// are left out. False with the reason in `problem`, its outside text escaped.
bool ReadOldScanFrom(std::istream& in, OldScan* scan, std::string* problem);

// The same from bytes in memory.
bool ParseOldScan(const std::string& bytes, OldScan* scan, std::string* problem);

// Reads the file at `path`. False with a message naming the file and
// --compare in `error`.
bool ReadOldScan(const std::string& path, OldScan* scan, std::string* error);
