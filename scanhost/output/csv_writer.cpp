// CSV output: a header line, then one record per address, CRLF-terminated.
// Under --compare each record ends in its mark, the names of its changed
// columns (as --columns lists them), the address its hardware address moved
// from, and each column's earlier cell where it changed.
#include "scanhost/output/row_writer.h"
#include "scanhost/output/text_escaping.h"
#include "scanhost/targets/address_set.h"

namespace {

class CsvWriter : public RowWriter {
 public:
  CsvWriter(std::ostream& out, const WriterSettings& settings) : out_(out), settings_(settings) {}
  void Begin(const std::vector<std::string>& columns, const ScanRecord& run) override {
    columns_ = columns;
    comparing_ = !run.compared.file.empty();
    out_ << "address";
    for (const std::string& name : columns) out_ << ',' << Cell(name);
    if (comparing_) {
      out_ << ",change,changed,moved from";
      for (const std::string& name : columns) out_ << ',' << Cell("old " + name);
    }
    out_ << "\r\n";
    out_.flush();
  }
  void MarkedRow(uint32_t address, const std::vector<std::string>& texts,
                 const RowChange& change) override {
    out_ << FormatAddress(address);
    for (const std::string& text : texts) out_ << ',' << Cell(text);
    if (comparing_) {
      std::string names;
      std::vector<std::string> old(columns_.size());
      for (const size_t at : change.changed) {
        if (at >= columns_.size()) continue;
        names += (names.empty() ? "" : ",") + columns_[at];
        if (at < change.old.size()) old[at] = change.old[at];
      }
      out_ << ',' << MarkText(change.mark) << ',' << Cell(names) << ',' << change.movedFrom;
      for (const std::string& text : old) out_ << ',' << Cell(text);
    }
    out_ << "\r\n";
    out_.flush();
  }
  void End(const ScanRecord&) override { out_.flush(); }

 private:
  // Files and pipes get the exact bytes; a terminal sees them escaped.
  std::string Cell(const std::string& text) const {
    const std::string shown = settings_.terminal ? TerminalText(text) : text;
    return CsvField(settings_.csvSafe && LooksLikeFormula(shown) ? "'" + shown : shown);
  }

  std::ostream& out_;
  const WriterSettings settings_;
  std::vector<std::string> columns_;
  bool comparing_ = false;
};

}  // namespace

std::unique_ptr<RowWriter> MakeCsvWriter(std::ostream& out, const WriterSettings& settings) {
  return std::make_unique<CsvWriter>(out, settings);
}
