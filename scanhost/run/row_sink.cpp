// RowSink.
#include "scanhost/run/row_sink.h"

#include "scanhost/schedule/interrupt_signal.h"
#include "util/diagnostics.h"

bool RowSink::WriteHead(const DiscoveryResult* found, size_t scannedColumns) {
  std::vector<std::string> names;
  for (const ShownColumn& column : plan_.shown) names.push_back(column.name);
  const std::string& compareWith = plan_.options.compareWith;
  if (!compareWith.empty()) {
    comparison_ =
        std::make_unique<ScanComparison>(plan_.old, compareWith, names, plan_.addresses, found);
    comparison_->ListOnly(plan_.onlyMarks);
    // Said without -v: the counts below leave these columns out.
    if (!comparison_->ColumnNote().empty()) Complain("--compare: " + comparison_->ColumnNote());
  }
  rows_ = std::make_unique<RowAssembly>(
      plan_.shown, plan_.filter, plan_.vendors, found, plan_.addresses, scannedColumns,
      [this](uint32_t address, const std::vector<std::string>& shown, bool listed) {
        Write(address, shown, listed);
      });
  RowWriter& writer = plan_.outputs.Writer();
  writer.Targets(plan_.addresses);
  writer.Begin(names, plan_.record);
  return !SayIfFailed();
}

void RowSink::Take(uint32_t address, const std::vector<std::string>& texts) {
  rows_->Row(address, texts);
}

void RowSink::Write(uint32_t address, const std::vector<std::string>& shown, bool listed) {
  ScanOutputs& outputs = plan_.outputs;
  if (outputs.Failed() || (!listed && !comparison_)) return;
  if (outputs.SharesTerminal()) progress_.Clear();
  if (comparison_)
    comparison_->Row(address, shown, listed, outputs.Writer());
  else
    outputs.Writer().Row(address, shown);
  outputs.Flush();
  if (SayIfFailed()) RequestStop();
}

void RowSink::WriteOwedRows() {
  rows_->Finish();
  if (comparison_ && !plan_.outputs.Failed()) comparison_->Finish(plan_.outputs.Writer());
}

void RowSink::WriteRecord(bool interrupted) {
  ScanRecord& record = plan_.record;
  if (comparison_) record.compared = comparison_->Tally();
  record.interrupted = interrupted;
  if (interrupted) record.unfinished = rows_->Unfinished();
  plan_.outputs.Writer().End(record);
  plan_.outputs.Flush();
  plan_.outputs.Finish();
}

bool RowSink::SayIfFailed() {
  plan_.outputs.SayFailed();
  return plan_.outputs.Failed();
}
