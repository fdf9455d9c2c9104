// The aligned table: every row is kept until the end, then the columns are
// padded to their widest cell, or cut to fit the line width.
#include "scanhost/row_writer.h"
#include "scanhost/target_list.h"
#include "scanhost/text_escaping.h"

#include <algorithm>

namespace {

// Columns never shrink below this many characters to fit a line.
constexpr size_t kNarrowestColumn = 10;

// The first characters of `cell` that fit in `width` columns, with "..." at
// the end when it was cut; never splits a UTF-8 character.
std::string Fit(const std::string& cell, size_t width) {
  if (width == 0 || DisplayWidth(cell) <= width) return cell;
  const size_t keep = width > 3 ? width - 3 : 0;
  size_t characters = 0;
  size_t at = 0;
  for (; at < cell.size(); ++at) {
    if ((static_cast<unsigned char>(cell[at]) & 0xC0) != 0x80 && characters++ == keep) break;
  }
  return cell.substr(0, at) + std::string("...").substr(0, width - keep);
}

class TableWriter : public RowWriter {
 public:
  TableWriter(std::ostream& out, const WriterSettings& settings)
      : out_(out), settings_(settings) {}
  void Begin(const std::vector<std::string>& columns) override {
    std::vector<std::string> header{"Address"};
    for (const std::string& name : columns) header.push_back(TerminalText(name));
    Keep(std::move(header));
  }
  void Row(uint32_t address, const std::vector<std::string>& texts) override {
    std::vector<std::string> cells{FormatAddress(address)};
    for (const std::string& text : texts) cells.push_back(TerminalText(text));
    Keep(std::move(cells));
  }
  void End() override {
    std::vector<size_t> widths = widths_;
    if (settings_.maxWidth > 0)
      for (size_t& width : widths) width = std::min(width, settings_.maxWidth);
    widths = FitColumnWidths(widths, settings_.lineWidth, kNarrowestColumn);
    for (const auto& cells : rows_) {
      std::string line;
      for (size_t i = 0; i < cells.size(); ++i) {
        const std::string cell = Fit(cells[i], widths[i]);
        line += cell;
        if (i + 1 < cells.size()) line.append(widths[i] - DisplayWidth(cell) + 2, ' ');
      }
      // Trailing blanks of empty last cells help nobody.
      line.erase(line.find_last_not_of(' ') + 1);
      out_ << line << '\n';
    }
    out_.flush();
  }

 private:
  void Keep(std::vector<std::string> cells) {
    if (widths_.size() < cells.size()) widths_.resize(cells.size(), 0);
    for (size_t i = 0; i < cells.size(); ++i)
      widths_[i] = std::max(widths_[i], DisplayWidth(cells[i]));
    rows_.push_back(std::move(cells));
  }

  std::ostream& out_;
  const WriterSettings settings_;
  std::vector<std::vector<std::string>> rows_;
  std::vector<size_t> widths_;
};

}  // namespace

std::vector<size_t> FitColumnWidths(std::vector<size_t> widths, size_t lineWidth,
                                    size_t minimum) {
  if (lineWidth == 0 || widths.empty()) return widths;
  size_t total = 2 * (widths.size() - 1);
  for (const size_t width : widths) total += width;
  while (total > lineWidth) {
    size_t widest = 0;
    for (size_t i = 1; i < widths.size(); ++i)
      if (widths[i] > widths[widest] || widest == 0) widest = i;
    if (widest == 0 || widths[widest] <= minimum) break;  // as narrow as it may get
    --widths[widest];
    --total;
  }
  return widths;
}

std::unique_ptr<RowWriter> MakeTableWriter(std::ostream& out, const WriterSettings& settings) {
  return std::make_unique<TableWriter>(out, settings);
}
