// BarChart, LargestBars, UptimeBars.
#include "scanhost/output/html_charts.h"

#include <algorithm>

#include "scanhost/output/html_text.h"

namespace {

constexpr size_t kLabelCharacters = 26;
constexpr int kLabelWidth = 190;
constexpr int kBarRoom = 230;
constexpr int kRowHeight = 22;

// The first `most` UTF-8 characters of `text`, with an ellipsis when cut.
std::string Cut(const std::string& text, size_t most) {
  size_t characters = 0;
  for (size_t at = 0; at < text.size(); ++at) {
    if ((static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) continue;
    if (characters++ == most) return text.substr(0, at) + "\xe2\x80\xa6";
  }
  return text;
}

}  // namespace

std::string BarChart(const std::string& caption, const std::vector<ChartBar>& bars) {
  uint64_t largest = 1;
  for (const ChartBar& bar : bars) largest = std::max(largest, bar.count);
  const int height = static_cast<int>(bars.size()) * kRowHeight + 4;
  const int width = kLabelWidth + kBarRoom + 50;
  std::string svg = "<figure class=\"chart\"><figcaption>" + HtmlText(caption) +
                    "</figcaption>\n<svg role=\"img\" viewBox=\"0 0 " + std::to_string(width) +
                    ' ' + std::to_string(height) + "\" width=\"" + std::to_string(width) +
                    "\" height=\"" + std::to_string(height) + "\">\n";
  int y = 2;
  for (const ChartBar& bar : bars) {
    const auto length = static_cast<int>((bar.count * kBarRoom + largest - 1) / largest);
    const std::string label = HtmlText(bar.label);
    const std::string count = std::to_string(bar.count);
    svg += "<g><title>" + label + ": " + count + "</title><text class=\"label\" x=\"" +
           std::to_string(kLabelWidth - 6) + "\" y=\"" + std::to_string(y + 15) + "\">" +
           HtmlText(Cut(bar.label, kLabelCharacters)) + "</text><rect class=\"bar" +
           (bar.marked ? " marked" : "") + "\" x=\"" + std::to_string(kLabelWidth) + "\" y=\"" +
           std::to_string(y + 3) + "\" width=\"" + std::to_string(std::max(length, 1)) +
           "\" height=\"" + std::to_string(kRowHeight - 6) + "\"/><text class=\"count\" x=\"" +
           std::to_string(kLabelWidth + std::max(length, 1) + 5) + "\" y=\"" +
           std::to_string(y + 15) + "\">" + count + "</text></g>\n";
    y += kRowHeight;
  }
  return svg + "</svg></figure>\n";
}

std::vector<ChartBar> LargestBars(std::vector<std::pair<std::string, uint64_t>> counts,
                                  size_t most) {
  std::sort(counts.begin(), counts.end(), [](const auto& x, const auto& y) {
    return x.second != y.second ? x.second > y.second : x.first < y.first;
  });
  std::vector<ChartBar> bars;
  uint64_t others = 0;
  size_t otherKinds = 0;
  for (const auto& [label, count] : counts) {
    if (bars.size() < most) {
      bars.push_back({label, count, false});
    } else {
      others += count;
      ++otherKinds;
    }
  }
  if (otherKinds > 0) bars.push_back({std::to_string(otherKinds) + " others", others, false});
  return bars;
}

std::vector<ChartBar> UptimeBars(const std::vector<uint64_t>& uptimes) {
  constexpr uint64_t kDay = 86400;
  std::vector<ChartBar> bars = {{"under a day", 0, false},
                                {"1 to 7 days", 0, false},
                                {"7 to 30 days", 0, false},
                                {"30 days to a year", 0, false},
                                {"a year or more", 0, true}};
  for (const uint64_t seconds : uptimes) {
    const size_t at = seconds < kDay           ? 0
                      : seconds < 7 * kDay     ? 1
                      : seconds < 30 * kDay    ? 2
                      : seconds < kYearSeconds ? 3
                                               : 4;
    ++bars[at].count;
  }
  return bars;
}
