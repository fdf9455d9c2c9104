// The aligned table: every row is kept until the end, then the columns are
// padded to their widest cell. To fit a line width, free text shrinks and, if
// that is not enough, columns are left out; fixed-width cells (addresses,
// MACs, uptimes) are never cut.
#include "scanhost/columns/column_facts.h"
#include "scanhost/output/row_writer.h"
#include "scanhost/targets/address_set.h"
#include "scanhost/output/text_escaping.h"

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

size_t LineLength(const std::vector<size_t>& widths, const std::vector<bool>& shown) {
  size_t total = 0;
  size_t columns = 0;
  for (size_t i = 0; i < widths.size(); ++i) {
    if (!shown[i]) continue;
    total += widths[i];
    ++columns;
  }
  return total + (columns > 0 ? 2 * (columns - 1) : 0);
}

class TableWriter : public RowWriter {
 public:
  TableWriter(std::ostream& out, const WriterSettings& settings)
      : out_(out), settings_(settings) {}
  void Begin(const std::vector<std::string>& columns, const ScanRecord&) override {
    std::vector<std::string> header{"Address"};
    freeText_ = {false};
    for (const std::string& name : columns) {
      header.push_back(TerminalText(name));
      freeText_.push_back(ShapeOfColumn(name) == CellShape::FreeText);
    }
    filled_.assign(header.size(), 0);
    Keep(std::move(header));
  }
  void Row(uint32_t address, const std::vector<std::string>& texts) override {
    std::vector<std::string> cells{FormatAddress(address)};
    for (const std::string& text : texts) cells.push_back(TerminalText(text));
    for (size_t i = 0; i < cells.size() && i < filled_.size(); ++i)
      filled_[i] += cells[i].empty() ? 0 : 1;
    Keep(std::move(cells));
  }
  void End(const ScanRecord&) override {
    std::vector<size_t> widths = widths_;
    freeText_.resize(widths.size(), true);
    filled_.resize(widths.size(), 0);
    if (settings_.maxWidth > 0)
      for (size_t i = 0; i < widths.size(); ++i)
        if (freeText_[i]) widths[i] = std::min(widths[i], settings_.maxWidth);
    const TableFit fit =
        FitTable(widths, freeText_, filled_, settings_.lineWidth, kNarrowestColumn);
    SayWhatIsLeftOut(fit);
    for (const auto& cells : rows_) {
      std::string line;
      bool first = true;
      for (size_t i = 0; i < cells.size(); ++i) {
        if (!fit.shown[i]) continue;
        const std::string cell = Fit(cells[i], fit.widths[i]);
        if (!first) line += "  ";
        first = false;
        line += cell;
        line.append(fit.widths[i] - std::min(fit.widths[i], DisplayWidth(cell)), ' ');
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

  void SayWhatIsLeftOut(const TableFit& fit) const {
    if (rows_.empty() || !settings_.notice) return;
    std::string names;
    for (size_t i = 0; i < fit.shown.size() && i < rows_[0].size(); ++i)
      if (!fit.shown[i]) names += (names.empty() ? "" : ", ") + rows_[0][i];
    if (names.empty()) return;
    // Short enough for the terminal it speaks of.
    settings_.notice("left out " + names + " to fit " + std::to_string(settings_.lineWidth) +
                      " columns (see all: -o FILE.csv)");
  }

  std::ostream& out_;
  const WriterSettings settings_;
  std::vector<std::vector<std::string>> rows_;  // the header first
  std::vector<size_t> widths_;
  std::vector<bool> freeText_;
  std::vector<size_t> filled_;
};

}  // namespace

std::vector<size_t> FitColumnWidths(std::vector<size_t> widths, size_t lineWidth,
                                    size_t minimum, const std::vector<bool>& shrinkable) {
  if (lineWidth == 0 || widths.empty()) return widths;
  size_t total = 2 * (widths.size() - 1);
  for (const size_t width : widths) total += width;
  const auto mayShrink = [&](size_t i) {
    return i > 0 && (shrinkable.empty() || (i < shrinkable.size() && shrinkable[i]));
  };
  while (total > lineWidth) {
    size_t widest = 0;
    for (size_t i = 1; i < widths.size(); ++i)
      if (mayShrink(i) && (widest == 0 || widths[i] > widths[widest])) widest = i;
    if (widest == 0 || widths[widest] <= minimum) break;  // as narrow as it may get
    --widths[widest];
    --total;
  }
  return widths;
}

namespace {

// Shrinks the free text among the columns `fit` shows into `lineWidth`;
// true when the line then fits.
bool ShrinkShown(const std::vector<size_t>& widths, const std::vector<bool>& freeText,
                 size_t lineWidth, size_t minimum, TableFit* fit) {
  std::vector<size_t> shownWidths;
  std::vector<bool> shrinkable;
  std::vector<size_t> at;
  for (size_t i = 0; i < widths.size(); ++i) {
    if (!fit->shown[i]) continue;
    shownWidths.push_back(widths[i]);
    shrinkable.push_back(i < freeText.size() && freeText[i]);
    at.push_back(i);
  }
  shownWidths = FitColumnWidths(shownWidths, lineWidth, minimum, shrinkable);
  for (size_t k = 0; k < at.size(); ++k) fit->widths[at[k]] = shownWidths[k];
  return LineLength(fit->widths, fit->shown) <= lineWidth;
}

}  // namespace

TableFit FitTable(const std::vector<size_t>& widths, const std::vector<bool>& freeText,
                  const std::vector<size_t>& filled, size_t lineWidth, size_t minimum) {
  TableFit fit{widths, std::vector<bool>(widths.size(), true)};
  if (lineWidth == 0) return fit;
  while (!ShrinkShown(widths, freeText, lineWidth, minimum, &fit)) {
    // Left out next: the free-text column with the fewest filled cells (the
    // rightmost of equals), else the rightmost fixed-width one.
    size_t drop = 0;
    for (size_t i = widths.size(); i-- > 1;) {
      if (!fit.shown[i] || i >= freeText.size() || !freeText[i]) continue;
      if (drop == 0 || filled[i] < filled[drop]) drop = i;
    }
    for (size_t i = widths.size(); drop == 0 && i-- > 1;)
      if (fit.shown[i]) drop = i;
    if (drop == 0) return fit;  // the address alone: as narrow as it gets
    fit.shown[drop] = false;
  }
  // A column left out before a wide fixed-width one went may fit again in
  // the room that one left: each comes back, in order, where it fits.
  for (size_t i = 1; i < widths.size(); ++i) {
    if (fit.shown[i]) continue;
    TableFit tried = fit;
    tried.shown[i] = true;
    if (ShrinkShown(widths, freeText, lineWidth, minimum, &tried)) fit = tried;
  }
  return fit;
}

std::unique_ptr<RowWriter> MakeTableWriter(std::ostream& out, const WriterSettings& settings) {
  return std::make_unique<TableWriter>(out, settings);
}
