// One writer that hands every call to several: one per -o file.
#include "scanhost/output/row_writer.h"

namespace {

// Every call goes to every writer, in order.
class FanOutWriter : public RowWriter {
 public:
  explicit FanOutWriter(std::vector<std::unique_ptr<RowWriter>> writers)
      : writers_(std::move(writers)) {}
  void Targets(const AddressSet& scanned) override {
    for (auto& writer : writers_) writer->Targets(scanned);
  }
  void Begin(const std::vector<std::string>& columns, const ScanRecord& run) override {
    for (auto& writer : writers_) writer->Begin(columns, run);
  }
  void MarkedRow(uint32_t address, const std::vector<std::string>& texts,
                 const RowChange& change) override {
    for (auto& writer : writers_) writer->MarkedRow(address, texts, change);
  }
  void End(const ScanRecord& run) override {
    for (auto& writer : writers_) writer->End(run);
  }

 private:
  std::vector<std::unique_ptr<RowWriter>> writers_;
};

}  // namespace

std::unique_ptr<RowWriter> MakeFanOutWriter(std::vector<std::unique_ptr<RowWriter>> writers) {
  return std::make_unique<FanOutWriter>(std::move(writers));
}
