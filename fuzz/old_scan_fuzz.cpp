// Feeds arbitrary bytes to the reader of an earlier scan (--compare) as its
// file's contents: JSON, JSON Lines or CSV by what they start with, streamed
// as from a file. Run with -rss_limit_mb: the reader keeps rows, never a
// document, so its memory stays a small multiple of its input. What it
// takes must be a scan a comparison can use, and the typed values a gone row
// would write from its cells must be JSON that reads back.
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "scanhost/compare/old_scan.h"
#include "scanhost/output/typed_values.h"

namespace {

// Larger inputs only cost memory and time: the reader's cost grows with
// the size and its rules do not.
constexpr size_t kLargestInput = size_t{64} << 10;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kLargestInput) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  OldScan scan;
  std::string problem;
  if (!ParseOldScan(bytes, &scan, &problem)) {
    if (problem.empty()) __builtin_trap();
    return 0;
  }
  for (size_t i = 0; i < scan.rows.size(); ++i) {
    if (i > 0 && scan.rows[i - 1].first >= scan.rows[i].first) __builtin_trap();
    const auto& cells = scan.rows[i].second;
    if (cells.size() != scan.columns.size()) __builtin_trap();
    for (size_t c = 0; c < cells.size(); ++c) {
      const std::string member = TypedJsonMember(scan.columns[c], cells[c]);
      if (member.empty()) continue;
      const nlohmann::json value = nlohmann::json::parse("{" + member + "}", nullptr, false);
      if (value.is_discarded() || value.size() != 1) __builtin_trap();
    }
  }
  return 0;
}
