// The earlier scan that --compare reads: a JSON, JSON Lines or CSV file that
// scanhost wrote, told apart by its content. Its bytes are data: the size is
// bounded and every row is checked before it is taken.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct OldScan {
  std::vector<std::string> columns;  // as the file names them, the address aside
  // Each address listed (ascending, once) with its cells in `columns` order.
  std::vector<std::pair<uint32_t, std::vector<std::string>>> rows;
  std::string started;       // when it began, if the file says
  bool interrupted = false;  // the file says the scan was cut short
};

// Larger files are refused unread.
constexpr size_t kOldScanLimit = size_t{128} << 20;

// Reads the scan from `bytes`. A comparison's own output reads as the scan
// it was: its gone rows and its comparison fields are left out. False with
// the reason in `problem`.
bool ParseOldScan(const std::string& bytes, OldScan* scan, std::string* problem);

// Reads the file at `path`. False with a message naming the file and
// --compare in `error`.
bool ReadOldScan(const std::string& path, OldScan* scan, std::string* error);
