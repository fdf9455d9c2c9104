// scanhost: loads the column plug-ins, scans the targets with them and
// prints one row per address. main() is two halves: PrepareScan turns the
// command line into a plan (modules, targets, columns, output) and RunPlan
// carries it out (Init, the scan, Finalize, the summary and exit status).
// Each step lives in the folder of its stage; here they are wired.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "scanhost/columns/column_facts.h"
#include "scanhost/columns/hardware_from_discovery.h"
#include "scanhost/columns/host_resolver.h"
#include "scanhost/columns/scan_columns.h"
#include "scanhost/columns/scan_estimate.h"
#include "scanhost/columns/vendor_registry.h"
#include "scanhost/compare/scan_comparison.h"
#include "scanhost/discovery/host_discovery.h"
#include "scanhost/modules/complaint.h"
#include "scanhost/modules/crash_report.h"
#include "scanhost/modules/plugin_set.h"
#include "scanhost/modules/v3_failure_channel.h"
#include "scanhost/modules/v3_failure_tally.h"
#include "scanhost/options/command_line.h"
#include "scanhost/options/format_names.h"
#include "scanhost/options/host_options.h"
#include "scanhost/options/snmp_settings_shown.h"
#include "scanhost/output/output_formats.h"
#include "scanhost/output/progress_bar.h"
#include "scanhost/output/row_assembly.h"
#include "scanhost/output/run_report.h"
#include "scanhost/output/scan_outputs.h"
#include "scanhost/run/exit_status.h"
#include "scanhost/scanhost_version.h"
#include "scanhost/schedule/interrupt_signal.h"
#include "scanhost/schedule/machine_limits.h"
#include "scanhost/schedule/scan_scheduler.h"
#include "scanhost/schedule/scan_settings.h"
#include "scanhost/targets/target_set.h"

namespace {

// Everything a scan needs, settled before the first module call.
struct ScanPlan {
  HostOptions options;
  PluginList plugins;
  bool allLoaded = true;  // false: some module was skipped, the exit is 1
  AddressSet addresses;
  std::vector<ChosenColumn> columns;  // scanned
  std::vector<ShownColumn> shown;     // written, in their order
  VendorRegistry vendors;             // read only when Vendor shows
  DiscoveryPlan discovery;            // unused under -Pn
  RowFilter filter;                   // which addresses are listed
  ScanOutputs outputs;
  ScanRecord record;  // what the run is, for the outputs that carry it
  OldScan old;        // --compare: the earlier scan
};

// The value of PrepareScan that means "go on and run the plan".
constexpr int kRunThePlan = -1;

// Reads the command line, loads the modules, builds the target set, names
// the columns and opens the output. Returns kRunThePlan, or the exit status
// when there is nothing to scan (help, --list-plugins, a usage error).
int PrepareScan(int argc, char** argv, ScanPlan* plan) {
  HostOptions& options = plan->options;
  const FormatNames formats{FormatNameList(),
                            [](const std::string& path) {
                              const OutputFormat* format = FormatOfFile(path);
                              return std::string(format != nullptr ? format->name : "");
                            },
                            FormatExtensionsText(), FileExtension};
  const ParseOutcome parsed = ParseCommandLine(argc, argv, formats, &options);
  if (parsed == ParseOutcome::kDone) return kExitOk;
  if (parsed == ParseOutcome::kUsageError) return kExitUsage;
  // The modules read their settings at Init: they see exactly those settled.
  ExportSnmpSettings(options.snmp, options.verbose);
  if (options.verbose)
    for (const std::string& note : options.snmp.leftOut) Complain(note);

  plan->allLoaded = LoadPlugins(options.plugins, options.pluginDirs, &plan->plugins);
  if (options.listPlugins) {
    ListPlugins(plan->plugins);
    return plan->allLoaded ? kExitOk : kExitFailure;
  }
  if (!options.optionsOf.empty()) {
    // The module's own text, then the settings scanhost hands it.
    const LoadedPlugin* shown = ShowOptions(plan->plugins, options.optionsOf);
    if (shown == nullptr) return kExitUsage;
    if (WaitsForSnmp(shown->Name())) std::fputs(SnmpSettingsShown(options.snmp).c_str(), stdout);
    return kExitOk;
  }

  std::string error;
  const TargetSources sources{options.targets, options.inputLists, options.excluded,
                              options.excludeFiles};
  if (!BuildTargetSet(sources, options.allowLarge, ResolveHostName, &plan->addresses, &error)) {
    Complain(error);
    return kExitUsage;
  }
  if (plan->plugins.empty()) {
    Complain("no plug-in could be loaded; nothing to scan with");
    return kExitFailure;
  }
  SortPlugins(&plan->plugins);
  if (!ChooseScanColumns(options, plan->plugins, &plan->columns, &plan->shown, &plan->filter,
                         &error)) {
    Complain(error);
    return kExitUsage;
  }
  std::string vendorNote;  // why the registry is missing, for -v
  if (ShowsVendor(plan->shown) &&
      !LoadVendorRegistry(options.vendorFiles, &plan->vendors, &error, &vendorNote)) {
    Complain(error);
    return kExitUsage;
  }
  if (plan->shown.empty()) {
    Complain(
        "no column to scan: -n leaves out the columns that look up names; name them "
        "with --columns to scan them");
    return kExitUsage;
  }
  if (options.verbose) {
    for (const auto& plugin : plan->plugins) {
      const char* why = !options.noNames || !AsksForNames(plugin->Name())
                            ? "; not in --columns, not scanned)"
                            : "; -n: not scanned unless --columns names it)";
      Complain("loaded " + plugin->path() + " (column " + plugin->Name() +
               (IsChosen(plan->columns, plugin.get()) ? ")" : why));
    }
    if (!vendorNote.empty()) Complain(vendorNote);
  }
  // The modules whose columns do not show are neither started nor called.
  DropUnchosenPlugins(plan->columns, &plan->plugins);
  if (!PrepareDiscovery(options.device, &plan->discovery, &error)) {
    Complain(error);
    return kExitUsage;
  }

  // Read before the outputs open: -o may name the file compared with.
  if (!options.compareWith.empty() && !ReadOldScan(options.compareWith, &plan->old, &error)) {
    Complain(error);
    return kExitUsage;
  }
  std::ios::sync_with_stdio(false);
  if (!plan->outputs.Open(options)) return kExitFailure;
  ScanRecord& record = plan->record;
  record.version = kScanhostVersion;
  record.command = options.command;
  record.targets = options.targets;
  record.addresses = plan->addresses.Count();
  record.compared.file = options.compareWith;
  return kRunThePlan;
}

// Discovery, when not -Pn: the addresses found up, and how they answered;
// its progress on `progress`.
DiscoveryResult Discover(const ScanPlan& plan, ProgressBar* progress) {
  const HostOptions& options = plan.options;
  DiscoveryResult found;
  if (options.noDiscovery) {
    if (options.verbose) NoteArpByKernel(plan.columns);
    return found;
  }
  RaiseOpenFileLimit();  // connections, without raw sockets
  const auto began = std::chrono::steady_clock::now();
  found = DiscoverHosts(plan.addresses, plan.discovery, PaceFor(options.rate), InterruptRequested(),
                        [progress](const SweepProgress& now) { progress->Discovery(now); });
  progress->Clear();
  if (options.verbose)
    ReportDiscovery(
        found, plan.addresses.Count(),
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
  return found;
}

// The exit status of a scan stopped by a signal or by the output's failure
// (already said). With calls still inside the modules there is no Finalize,
// no unload and no exit handler: the process ends here.
int StopInterrupted(const ScanPlan& plan, const ScanSummary& summary) {
  const bool signalled = InterruptSignalled();
  // The count the outputs' record gives too.
  if (signalled)
    Complain("interrupted: " + std::to_string(CountOf(plan.record.unfinished)) + " of " +
             std::to_string(plan.addresses.Count()) + " addresses left unfinished");
  const int status = signalled ? InterruptExitStatus() : kExitFailure;
  if (summary.callsRunning) {
    std::fflush(nullptr);
    _exit(status);
  }
  FinalizePlugins(plan.plugins);
  return status;
}

// Init of every module, discovery, the scan, Finalize of every module,
// then the summary; returns the exit status.
int RunPlan(ScanPlan& plan) {
  WatchInterrupts();
  const HostOptions& options = plan.options;
  std::vector<ScanColumn> columns = ScanColumnsOf(plan.columns);
  std::vector<std::string> names;  // the columns the workers fill
  for (const ChosenColumn& chosen : plan.columns) names.push_back(chosen.name);
  std::vector<std::string> shownNames;
  for (const ShownColumn& column : plan.shown) shownNames.push_back(column.name);

  const V3FailureChannel v3Failures;  // read once the calls are done
  if (!StartPlugins(plan.plugins)) return kExitFailure;
  const auto started = std::chrono::steady_clock::now();
  ScanRecord& record = plan.record;
  record.started = IsoTimeNow();

  // Only the addresses found up get the module calls.
  const bool discovering = !options.noDiscovery;
  ProgressBar progress(stderr, !options.quiet);
  const DiscoveryResult found = Discover(plan, &progress);
  // Addresses that could not be asked at all are said whatever -v says.
  const bool nothingSent = discovering && ReportUnprobed(found, plan.addresses.Count());
  const AddressSet& scanned = discovering ? found.up : plan.addresses;
  TakeHardwareFromDiscovery(plan.columns, found, &columns);
  ConcurrencyChoice choice;
  uint64_t freeDescriptors = 0;
  uint64_t waves = 1;
  const ScanSettings settings =
      ChooseScanSettings({options.threads, options.textSize, options.rate}, scanned.Count(),
                         columns, &choice, &freeDescriptors, &waves);
  const double snmpBound = SnmpCallBound();
  progress.BeginScan(FinishBy(scanned.Count(), names, settings, waves, snmpBound));
  // Streamed rows reach their file at once, so that an interrupt or a crash
  // leaves every row already written.
  ScanOutputs& outputs = plan.outputs;
  std::unique_ptr<ScanComparison> comparison;
  if (!options.compareWith.empty()) {
    comparison =
        std::make_unique<ScanComparison>(plan.old, options.compareWith, shownNames, plan.addresses);
    if (options.verbose && !comparison->ColumnNote().empty())
      Complain("--compare: " + comparison->ColumnNote());
  }
  outputs.Writer().Targets(plan.addresses);
  outputs.Writer().Begin(shownNames, record);
  if (outputs.Failed()) {
    // Nothing would reach the output: nothing is scanned.
    FinalizePlugins(plan.plugins);
    return kExitFailure;
  }
  RowAssembly rows(plan.shown, plan.filter, plan.vendors, discovering ? &found : nullptr,
                   plan.addresses, columns.size(),
                   [&](uint32_t address, const std::vector<std::string>& shown) {
                     if (outputs.Failed()) return;
                     if (outputs.SharesTerminal()) progress.Clear();
                     if (comparison)
                       comparison->Row(address, shown, outputs.Writer());
                     else
                       outputs.Writer().Row(address, shown);
                     outputs.Flush();
                     // A full disk or a closed pipe: no further call is worth its wait.
                     if (outputs.Failed()) RequestStop();
                   });
  const RowHandler onRow = [&](uint32_t address, const std::vector<std::string>& texts) {
    rows.Row(address, texts);
  };
  WatchModuleExits();
  ScanSummary summary;
  if (columns.empty()) {
    // Only the Ping column: discovery said it all.
    summary.addresses = scanned.Count();
    for (uint64_t i = 0; i < scanned.Count(); ++i) onRow(scanned.At(i), {});
    summary.rows = scanned.Count();
  } else {
    summary = RunScan(
        scanned, columns, settings, InterruptRequested(), onRow, [&](const ScanProgress& now) {
          progress.Update(
              now.done, now.total,
              now.allStarted ? CallWaits(names, now.inFlight, snmpBound) : std::string());
        });
  }
  if (discovering && found.interrupted) {
    summary.interrupted = true;
    summary.addresses = plan.addresses.Count();
  }
  if (!summary.interrupted) {
    rows.Finish();
    if (comparison && !outputs.Failed()) comparison->Finish(outputs.Writer());
  }
  if (comparison) record.compared = comparison->Tally();
  progress.Clear();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  record.finished = IsoTimeNow();
  record.interrupted = summary.interrupted;
  if (summary.interrupted) record.unfinished = rows.Unfinished();
  const std::vector<V3FailureCount> failureCounts = CountV3Failures(v3Failures.Records());
  for (const V3FailureCount& count : failureCounts)
    record.snmpv3Failures.emplace_back(count.kind->key, count.addresses);
  outputs.Writer().End(record);
  outputs.Flush();
  if (options.verbose) ReportColumns(names, rows.ColumnAnswers(), summary);
  ReportWaits(summary, choice, freeDescriptors, options);
  ReportV3Failures(failureCounts, options.snmp.Taken(SettingVariable::User).value_or(""));

  bool failed = !plan.allLoaded || nothingSent;
  if (summary.threadError != 0) {
    Complain("could start only " + std::to_string(summary.threads) + " of up to " +
             std::to_string(summary.threadLimit) + " worker threads (" +
             std::strerror(summary.threadError) + ")" +
             (summary.threads == 0 ? "; nothing scanned" : ""));
    failed = true;
  }
  if (ReportLocalFailures(summary, columns)) failed = true;
  if (outputs.Failed()) failed = true;
  if (!options.quiet && !summary.interrupted) {
    const uint64_t up = found.up.Count();
    SayHowItEnded(summary, plan.addresses.Count(), seconds,
                  discovering ? std::to_string(up) + " up, " : std::string(), rows.Answered(),
                  SilenceHint(options, names, discovering ? &up : nullptr, rows.Answered()));
  }
  if (summary.interrupted && InterruptRequested().load()) return StopInterrupted(plan, summary);
  // The comparison's result, even under -q: it is what was asked for.
  if (comparison) Complain(record.compared.Counts() + " since " + options.compareWith);
  FinalizePlugins(plan.plugins);
  plan.plugins.clear();  // unloads every module
  if (failed) return kExitFailure;
  return comparison && record.compared.Differs() ? kExitDifferences : kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  WatchCrashes();
  ScanPlan plan;
  const int status = PrepareScan(argc, argv, &plan);
  if (status != kRunThePlan) return status;
  return RunPlan(plan);
}
