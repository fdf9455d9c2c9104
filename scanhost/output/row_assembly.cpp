// RowAssembly.
#include "scanhost/output/row_assembly.h"

#include "scanhost/columns/ping_text.h"
#include "scanhost/modules/column_answer.h"
#include "scanhost/modules/column_facts.h"
#include "snmp_query/snmp_scan.h"

RowAssembly::RowAssembly(const std::vector<ShownColumn>& shown, const RowFilter& filter,
                         const ColumnRegistries& registries, const DiscoveryResult* found,
                         const AddressSet& targets, size_t scannedColumns, Write write)
    : shown_(shown),
      filter_(filter),
      answering_(filter),
      registries_(registries),
      found_(found),
      targets_(targets),
      write_(std::move(write)),
      // --all lists the addresses found down too, in their place, with blank
      // cells: no module was called for them.
      listDown_(found != nullptr && filter.all),
      answers_(scannedColumns, 0) {
  answering_.all = false;
  answering_.up = false;
  answering_.only = RowFilter::kNone;
  // Answered: a module's column, not discovery's round trip.
  for (size_t i = 0; i < shown_.size() && i < answering_.counts.size(); ++i)
    if (shown_[i].ping) answering_.counts[i] = false;
  for (size_t i = 0; i < shown_.size(); ++i)
    if (WaitsForSnmp(shown_[i].name)) snmpShown_.push_back(i);
}

void RowAssembly::ListDownBefore(uint64_t end) {
  for (; nextTarget_ < targets_.Count(); ++nextTarget_) {
    const uint32_t address = targets_.At(nextTarget_);
    if (address >= end) break;
    write_(address, std::vector<std::string>(shown_.size()), true);
  }
}

void RowAssembly::Row(uint32_t address, const std::vector<std::string>& texts) {
  if (listDown_) {
    ListDownBefore(address);
    ++nextTarget_;  // this address itself
  }
  bool agent = false;
  for (size_t i = 0; i < texts.size() && i < answers_.size(); ++i) {
    answers_[i] += IsAnswer(texts[i]) ? 1 : 0;
    agent = agent || (i < snmpScanned_.size() && snmpScanned_[i] && IsAnswer(texts[i]));
  }
  agents_ += agent ? 1 : 0;
  if (!finished_.empty() && finished_.back().last + 1ULL == address)
    finished_.back().last = address;
  else
    finished_.push_back({address, address});
  const std::string ping = found_ != nullptr ? PingText(RoundTripOf(*found_, address)) : "";
  const std::vector<std::string> shown = ShownTexts(shown_, texts, registries_, ping);
  if (answering_.Shows(shown)) ++answered_;
  bool snmpAnswered = false;
  bool snmpTimedOut = false;
  for (const size_t at : snmpShown_) {
    if (at >= shown.size()) continue;
    snmpAnswered = snmpAnswered || IsAnswer(shown[at]);
    snmpTimedOut = snmpTimedOut || shown[at] == kTimeOutText;
  }
  snmpSilent_ += snmpTimedOut && !snmpAnswered ? 1 : 0;
  write_(address, shown, filter_.Shows(shown));
}

void RowAssembly::Finish() {
  if (listDown_) ListDownBefore(uint64_t{1} << 32);
}

std::vector<AddressInterval> RowAssembly::Unfinished() const {
  // Discovery that ran to its end finished the addresses it found down: no
  // module call was due for them.
  const AddressSet& due = found_ != nullptr && !found_->interrupted ? found_->up : targets_;
  return AddressSet(due.Intervals(), finished_).Intervals();
}
