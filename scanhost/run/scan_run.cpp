// ScanRun: the stages of a run, in order.
#include "scanhost/run/scan_run.h"

#include <algorithm>
#include <cstring>

#include "scanhost/columns/hardware_from_discovery.h"
#include "scanhost/modules/column_facts.h"
#include "scanhost/modules/crash_report.h"
#include "scanhost/output/run_report.h"
#include "scanhost/run/exit_status.h"
#include "scanhost/schedule/interrupt_signal.h"
#include "scanhost/schedule/machine_limits.h"
#include "scanhost/schedule/scan_estimate.h"
#include "snmp_query/setting_variables.h"
#include "util/diagnostics.h"

namespace {

double SecondsSince(std::chrono::steady_clock::time_point began) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
}

}  // namespace

ScanRun::ScanRun(ScanPlan& plan)
    : plan_(plan),
      discovering_(!plan.options.noDiscovery),
      modules_(plan.plugins),
      progress_(stderr, !plan.options.quiet),
      sink_(plan, progress_),
      columns_(ScanColumnsOf(plan.columns)) {
  for (const ChosenColumn& chosen : plan.columns) names_.push_back(chosen.name);
}

int ScanRun::Run() {
  WatchInterrupts();
  if (!modules_.Start()) return kExitFailure;
  started_ = std::chrono::steady_clock::now();
  plan_.record.started = IsoTimeNow();
  plan_.record.startedAt = UnixTimeNow();
  Discover();
  ChooseSettings();
  // The rows read the registries: those of the default files are read by now.
  TakeDefaultRegistries(plan_);
  // Nothing would reach the output: nothing is scanned.
  if (!sink_.WriteHead(discovering_ ? &found_ : nullptr, columns_.size())) return kExitFailure;
  WatchModuleExits();
  Scan();
  Finish();
  const RunOutcome outcome = Report();
  if (summary_.interrupted && InterruptRequested().load()) return StopInterrupted();
  // The comparison's result, even under -q: it is what was asked for.
  if (outcome.compared)
    Complain(plan_.record.compared.Counts() + " since " + plan_.options.compareWith);
  return ExitStatusOf(outcome);
}

const AddressSet& ScanRun::Scanned() const {
  // Only the addresses found up get the module calls.
  return discovering_ ? found_.up : plan_.addresses;
}

void ScanRun::Discover() {
  if (!discovering_) {
    if (Verbose()) NoteArpByKernel(plan_.columns);
    return;
  }
  RaiseOpenFileLimit();  // connections, without raw sockets
  const auto began = std::chrono::steady_clock::now();
  found_ = DiscoverHosts(plan_.addresses, plan_.discovery, PaceFor(plan_.options.rate),
                         InterruptRequested(),
                         [this](const SweepProgress& now) { progress_.Discovery(now); });
  progress_.Clear();
  if (Verbose()) ReportDiscovery(found_, plan_.addresses.Count(), SecondsSince(began));
  // Addresses that could not be asked at all are said whatever -v says.
  nothingSent_ = ReportUnprobed(found_, plan_.addresses.Count());
}

void ScanRun::ChooseSettings() {
  const HostOptions& options = plan_.options;
  TakeHardwareFromDiscovery(plan_.columns, found_, &columns_);
  const uint64_t addresses = Scanned().Count();
  choice_ =
      ChooseScanSettings({options.threads, options.textSize, options.rate}, addresses, columns_);
  snmpBound_ = SnmpCallBound();
  progress_.BeginScan(FinishBy(addresses, names_, choice_.settings, choice_.waves, snmpBound_));
}

void ScanRun::Scan() {
  const AddressSet& scanned = Scanned();
  const RowHandler onRow = [this](uint32_t address, const std::vector<std::string>& texts,
                                  const std::vector<bool>& localFailures) {
    sink_.Take(address, texts, localFailures);
  };
  if (columns_.empty()) {
    // Only the Ping column: discovery said it all.
    summary_.addresses = scanned.Count();
    for (uint64_t i = 0; i < scanned.Count(); ++i) onRow(scanned.At(i), {}, {});
    summary_.rows = scanned.Count();
  } else {
    summary_ =
        RunScan(scanned, columns_, choice_.settings, InterruptRequested(), onRow,
                [this](const ScanProgress& now) {
                  progress_.Update(
                      now.done, now.total,
                      now.allStarted ? CallWaits(names_, now.inFlight, snmpBound_) : std::string());
                });
  }
  if (discovering_ && found_.interrupted) {
    summary_.interrupted = true;
    summary_.addresses = plan_.addresses.Count();
  }
}

void ScanRun::Finish() {
  if (!summary_.interrupted) sink_.WriteOwedRows();
  progress_.Clear();
  seconds_ = SecondsSince(started_);
  ScanRecord& record = plan_.record;
  record.finished = IsoTimeNow();
  record.seconds = seconds_;
  v3FailureCounts_ = CountV3Failures(v3Failures_.Records());
  for (const V3FailureCount& count : v3FailureCounts_)
    record.snmpv3Failures.emplace_back(count.kind->key, count.addresses);
  sink_.WriteRecord(summary_.interrupted);
}

RunOutcome ScanRun::Report() {
  const HostOptions& options = plan_.options;
  const RowAssembly& rows = sink_.Rows();
  if (Verbose()) ReportColumns(names_, rows.ColumnAnswers(), summary_);
  ReportWaits(summary_, choice_, options.threads != 0);
  ReportV3Failures(v3FailureCounts_, options.snmp.Taken(SettingVariable::User).value_or(""));
  RunOutcome outcome;
  outcome.moduleSkipped = !plan_.allLoaded;
  outcome.failed = nothingSent_;
  if (summary_.threadError != 0) {
    Complain("could start only " + std::to_string(summary_.threads) + " of up to " +
             std::to_string(summary_.threadLimit) + " worker threads (" +
             std::strerror(summary_.threadError) + ")" +
             (summary_.threads == 0 ? "; nothing scanned" : ""));
    outcome.failed = true;
  }
  if (ReportLocalFailures(summary_, columns_)) outcome.failed = true;
  if (sink_.SayIfFailed()) outcome.failed = true;
  if (sink_.StoreFailed()) outcome.failed = true;
  const bool asksSnmp = std::any_of(names_.begin(), names_.end(),
                                    [](const std::string& name) { return WaitsForSnmp(name); });
  // Not one SNMP answer, and the agents there said why: the login failed.
  outcome.refused = asksSnmp && rows.Agents() == 0 && OnlyRefusals(v3FailureCounts_);
  if (!options.quiet && !summary_.interrupted) {
    const uint64_t up = found_.up.Count();
    const uint64_t agents = rows.Agents();
    SayHowItEnded(summary_, plan_.addresses.Count(), seconds_,
                  discovering_ ? std::to_string(up) + " up, " : std::string(), rows.Answered(),
                  asksSnmp ? &agents : nullptr,
                  SilenceHint(options.snmp, options.all, names_, discovering_ ? &up : nullptr,
                              rows.Answered()),
                  plan_.outputs.LeftOut());
  }
  outcome.compared = sink_.Comparison() != nullptr;
  outcome.differs = plan_.record.compared.Differs();
  return outcome;
}

// A scan stopped by a signal or by the output's failure (already said).
int ScanRun::StopInterrupted() {
  const bool signalled = InterruptSignalled();
  // The count the outputs' record gives too.
  if (signalled)
    Complain("interrupted: " + std::to_string(CountOf(plan_.record.unfinished)) + " of " +
             std::to_string(plan_.addresses.Count()) + " addresses left unfinished");
  const int status = signalled ? InterruptExitStatus() : kExitFailure;
  if (summary_.callsRunning) modules_.Abandon(status);
  return status;
}
