// CSV output: a header line, then one record per address, CRLF-terminated.
#include "scanhost/output/row_writer.h"
#include "scanhost/targets/address_set.h"
#include "scanhost/output/text_escaping.h"

namespace {

class CsvWriter : public RowWriter {
 public:
  CsvWriter(std::ostream& out, const WriterSettings& settings) : out_(out), settings_(settings) {}
  void Begin(const std::vector<std::string>& columns, const ScanRecord&) override {
    out_ << "address";
    for (const std::string& name : columns) out_ << ',' << Cell(name);
    out_ << "\r\n";
    out_.flush();
  }
  void Row(uint32_t address, const std::vector<std::string>& texts) override {
    out_ << FormatAddress(address);
    for (const std::string& text : texts) out_ << ',' << Cell(text);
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
};

}  // namespace

std::unique_ptr<RowWriter> MakeCsvWriter(std::ostream& out, const WriterSettings& settings) {
  return std::make_unique<CsvWriter>(out, settings);
}
