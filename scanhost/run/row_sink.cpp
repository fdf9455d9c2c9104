// RowSink.
#include "scanhost/run/row_sink.h"

#include "scanhost/columns/ping_text.h"
#include "scanhost/modules/column_facts.h"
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
  found_ = found;
  rows_ = std::make_unique<RowAssembly>(
      plan_.shown, plan_.filter, plan_.registries, found, plan_.addresses, scannedColumns,
      [this](uint32_t address, const std::vector<std::string>& shown, bool listed) {
        Write(address, shown, listed);
      });
  if (plan_.store) BeginRecording(found);
  std::vector<bool> snmpColumns;
  for (const ChosenColumn& column : plan_.columns) snmpColumns.push_back(WaitsForSnmp(column.name));
  rows_->CountAgents(std::move(snmpColumns));
  RowWriter& writer = plan_.outputs.Writer();
  writer.Targets(plan_.addresses);
  writer.Begin(names, plan_.record);
  return !SayIfFailed();
}

void RowSink::BeginRecording(const DiscoveryResult* found) {
  const HostOptions& options = plan_.options;
  std::string targets;
  for (const std::string& target : plan_.record.targets)
    targets += (targets.empty() ? "" : " ") + target;
  for (const std::string& list : options.inputLists)
    targets += (targets.empty() ? "-iL " : " -iL ") + list;
  std::vector<std::string> names;
  for (const ShownColumn& column : plan_.shown) names.push_back(column.name);
  const StoredScanStart start{
      plan_.record.started, plan_.record.version, plan_.record.command, targets,
      options.device,       options.site,         options.shardText};
  recorder_ = std::make_unique<ScanRecorder>(*plan_.store, plan_.storeName);
  if (!recorder_->Begin(start, names)) return;
  // Discovery that ran to its end: the rest of the targets were found down.
  if (found != nullptr && !found->interrupted)
    recorder_->Down(AddressSet(plan_.addresses.Intervals(), found->up.Intervals()).Intervals());
}

void RowSink::Take(uint32_t address, const std::vector<std::string>& texts,
                   const std::vector<bool>& localFailures) {
  taking_ = address;
  unknown_ = ShownFailures(plan_.shown, localFailures);
  rows_->Row(address, texts);
  if (!recorder_) return;
  const std::string ping = found_ != nullptr ? PingText(RoundTripOf(*found_, address)) : "";
  recorder_->Host(address, found_ != nullptr,
                  ShownTexts(plan_.shown, texts, plan_.registries, ping), unknown_);
}

void RowSink::Write(uint32_t address, const std::vector<std::string>& shown, bool listed) {
  ScanOutputs& outputs = plan_.outputs;
  if (outputs.Failed() || (!listed && !comparison_)) return;
  if (outputs.SharesTerminal()) progress_.Clear();
  if (comparison_)
    comparison_->Row(address, shown, listed, outputs.Writer(),
                     address == taking_ ? unknown_ : std::vector<bool>());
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
  record.upKnown = found_ != nullptr;
  record.up = found_ != nullptr ? found_->up.Count() : 0;
  record.answered = rows_->Answered();
  record.snmpAnswered = rows_->Agents();
  record.snmpSilent = rows_->SnmpSilent();
  if (!rows_->HasSnmpColumns()) record.snmpVersion.clear();
  if (recorder_) recorder_->End(record.finished, interrupted, record.unfinished);
  plan_.outputs.Writer().End(record);
  plan_.outputs.Flush();
  plan_.outputs.Finish();
}

bool RowSink::SayIfFailed() {
  plan_.outputs.SayFailed();
  return plan_.outputs.Failed();
}
