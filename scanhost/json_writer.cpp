// JSON output: an array with one object per address, keyed by column name,
// or JSON Lines, one object per line.
#include "scanhost/row_writer.h"
#include "scanhost/target_list.h"
#include "scanhost/text_escaping.h"

namespace {

class JsonWriter : public RowWriter {
 public:
  JsonWriter(std::ostream& out, bool lines) : out_(out), lines_(lines) {}
  void Begin(const std::vector<std::string>& columns) override {
    for (const std::string& name : columns) keys_.push_back(JsonString(name));
    if (lines_) return;
    out_ << "[";
    out_.flush();
  }
  // Each line of JSON Lines is whole when flushed, so a file cut short by an
  // interrupt still holds only complete objects.
  void Row(uint32_t address, const std::vector<std::string>& texts) override {
    // Built whole and written at once: one write for the stream to pass on.
    std::string row = lines_ ? "" : (first_ ? "\n" : ",\n");
    row += "{\"address\":\"" + FormatAddress(address) + '"';
    for (size_t i = 0; i < texts.size() && i < keys_.size(); ++i)
      row += ',' + keys_[i] + ':' + JsonString(texts[i]);
    row += lines_ ? "}\n" : "}";
    out_ << row;
    out_.flush();
    first_ = false;
  }
  void End() override {
    if (!lines_) out_ << "\n]\n";
    out_.flush();
  }

 private:
  std::ostream& out_;
  const bool lines_;
  std::vector<std::string> keys_;
  bool first_ = true;
};

}  // namespace

std::unique_ptr<RowWriter> MakeJsonWriter(std::ostream& out, bool lines) {
  return std::make_unique<JsonWriter>(out, lines);
}

std::unique_ptr<RowWriter> MakeRowWriter(OutputFormat format, std::ostream& out,
                                         const WriterSettings& settings) {
  switch (format) {
    case OutputFormat::Csv: return MakeCsvWriter(out, settings);
    case OutputFormat::Json: return MakeJsonWriter(out, false);
    case OutputFormat::Jsonl: return MakeJsonWriter(out, true);
    case OutputFormat::Html: return MakeHtmlWriter(out);
    case OutputFormat::Table: break;
  }
  return MakeTableWriter(out, settings);
}
