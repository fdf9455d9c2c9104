// The aligned table: every row is kept until the end, then the columns are
// padded to their widest cell. To fit a line width, what people scan for
// stays longest and free text shrinks (column_layout.h says how); fixed-width
// cells (addresses, MACs, uptimes) are never cut. Under --compare a column
// after the address holds each row's mark, and a changed cell reads
// "old → new".
#include "scanhost/columns/column_layout.h"
#include "scanhost/modules/column_facts.h"
#include "scanhost/output/row_writer.h"
#include "scanhost/output/text_escaping.h"
#include "scanhost/targets/address_set.h"
#include "util/diagnostics.h"

#include <algorithm>

namespace {

// Free text never shrinks below this many characters to fit a line, and
// the sought columns' free text gets this many before other columns join.
constexpr size_t kNarrowestColumn = 10;
constexpr size_t kReadableColumn = 40;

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
  TableWriter(std::ostream& out, const WriterSettings& settings) : out_(out), settings_(settings) {}
  void Begin(const std::vector<std::string>& columns, const ScanRecord& run) override {
    std::vector<std::string> header{"Address"};
    freeText_ = {false};
    sought_ = {true};
    comparing_ = !run.compared.file.empty();
    if (comparing_) {
      header.push_back("Change");
      freeText_.push_back(false);
      sought_.push_back(true);
    }
    for (const std::string& name : columns) {
      header.push_back(TerminalText(name));
      freeText_.push_back(ShapeOfColumn(name) == CellShape::FreeText);
      sought_.push_back(IsSought(name));
    }
    Keep(std::move(header));
  }
  void MarkedRow(uint32_t address, const std::vector<std::string>& texts,
                 const RowChange& change) override {
    std::vector<std::string> cells{FormatAddress(address)};
    if (comparing_) cells.push_back(TerminalText(ChangeLabel(change)));
    for (const std::string& text : texts) cells.push_back(TerminalText(text));
    const size_t first = comparing_ ? 2 : 1;
    for (const size_t at : change.changed) {
      if (first + at >= cells.size() || at >= change.old.size()) continue;
      if (changedColumns_.size() <= first + at) changedColumns_.resize(first + at + 1, false);
      changedColumns_[first + at] = true;
      const std::string old = TerminalText(change.old[at]);
      std::string& cell = cells[first + at];
      cell = (old.empty() ? "" : old + " ") + "\u2192" + (cell.empty() ? "" : " " + cell);
    }
    Keep(std::move(cells));
  }
  void End(const ScanRecord&) override {
    std::vector<size_t> widths = widths_;
    freeText_.resize(widths.size(), true);
    sought_.resize(widths.size(), false);
    // Under --compare the columns where a cell changed come before any
    // other: never left out to fit the line.
    if (!changedColumns_.empty()) {
      changedColumns_.resize(widths.size(), false);
      for (size_t i = 0; i < widths.size(); ++i) sought_[i] = i < 2 || changedColumns_[i];
    }
    if (settings_.maxWidth > 0)
      for (size_t i = 0; i < widths.size(); ++i)
        if (freeText_[i]) widths[i] = std::min(widths[i], settings_.maxWidth);
    const TableFit fit = FitTable(widths, freeText_, sought_, settings_.lineWidth, kNarrowestColumn,
                                  kReadableColumn);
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
    std::vector<std::string> names;
    for (size_t i = 0; i < fit.shown.size() && i < rows_[0].size(); ++i)
      if (!fit.shown[i]) names.push_back(rows_[0][i]);
    if (names.empty()) return;
    // Short enough for the terminal it speaks of: the first names, and how
    // many more.
    std::string notice;
    for (size_t named = names.size(); named > 0; --named) {
      std::string list;
      for (size_t i = 0; i < named; ++i) list += (i == 0 ? "" : ", ") + names[i];
      if (named < names.size()) list += " and " + std::to_string(names.size() - named) + " more";
      notice = "left out " + list + " to fit " + std::to_string(settings_.lineWidth) +
               " columns (see all: -o FILE.csv)";
      if (DisplayWidth(notice) + sizeof kComplaintPrefix - 1 <= settings_.lineWidth) break;
    }
    settings_.notice(notice);
  }

  std::ostream& out_;
  const WriterSettings settings_;
  std::vector<std::vector<std::string>> rows_;  // the header first
  std::vector<size_t> widths_;
  std::vector<bool> freeText_;
  std::vector<bool> sought_;
  std::vector<bool> changedColumns_;  // per table column: a cell changed there
  bool comparing_ = false;
};

}  // namespace

std::unique_ptr<RowWriter> MakeTableWriter(std::ostream& out, const WriterSettings& settings) {
  return std::make_unique<TableWriter>(out, settings);
}
