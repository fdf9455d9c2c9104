// The report page's pictures, drawn by scanhost as inline SVG (no script,
// no fetch): bar charts of counts, each bar labelled with its text and
// number.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct ChartBar {
  std::string label;  // as the scan wrote it; escaped here
  uint64_t count = 0;
  bool marked = false;  // drawn in the warning colour
};

// A <figure> with `caption` and one horizontal bar per entry, in the given
// order; labels longer than a bar's room are cut, whole in their tooltip.
std::string BarChart(const std::string& caption, const std::vector<ChartBar>& bars);

// The `most` largest counts of `counts`, largest first (ties by label), and
// the rest summed in one bar "N others".
std::vector<ChartBar> LargestBars(std::vector<std::pair<std::string, uint64_t>> counts,
                                  size_t most);

// Uptime buckets, in seconds: under a day, a week, 30 days, a year, and a
// year or more (marked: not restarted in a year).
constexpr uint64_t kYearSeconds = 365ULL * 86400ULL;
std::vector<ChartBar> UptimeBars(const std::vector<uint64_t>& uptimes);
