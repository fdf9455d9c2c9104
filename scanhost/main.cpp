// scanhost: loads the column plug-ins, scans the targets with them and
// prints one row per address. main() is two halves: PrepareScan turns the
// command line into a plan (modules, targets, columns, output) and RunPlan
// carries it out (Init, the scan, Finalize, the summary and exit status).
#include <errno.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <utility>

#include "scanhost/call_timing.h"
#include "scanhost/concurrency_plan.h"
#include "scanhost/crash_report.h"
#include "scanhost/host_options.h"
#include "scanhost/host_resolver.h"
#include "scanhost/interrupt_signal.h"
#include "scanhost/machine_limits.h"
#include "scanhost/plugin_set.h"
#include "scanhost/progress_bar.h"
#include "scanhost/row_writer.h"
#include "scanhost/scan_columns.h"
#include "scanhost/scan_scheduler.h"
#include "snmp_query/snmp_security.h"
#include "scanhost/target_list.h"
#include "scanhost/terminal.h"
#include "scanhost/vendor_registry.h"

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
  RowFilter filter;       // which addresses are listed
  std::ofstream file;     // the --output file, when given
  std::ostream* out = nullptr;
  std::unique_ptr<RowWriter> writer;
  bool writeFailed = false;  // said once; the scan stops at the first failed write
  bool sharesTerminal = false;  // rows stream to the terminal of the progress line
};

// The value of PrepareScan that means "go on and run the plan".
constexpr int kRunThePlan = -1;

void Complain(const std::string& message) {
  std::fprintf(stderr, "scanhost: %s\n", message.c_str());
}

// Reads the command line, loads the modules, builds the target set, names
// the columns and opens the output. Returns kRunThePlan, or the exit status
// when there is nothing to scan (help, --list-plugins, a usage error).
int PrepareScan(int argc, char** argv, ScanPlan* plan) {
  HostOptions& options = plan->options;
  const int parsed = ParseHostOptions(argc, argv, &options);
  if (parsed >= 0) return parsed;

  plan->allLoaded = LoadPlugins(options, &plan->plugins);
  if (options.listPlugins) {
    ListPlugins(plan->plugins);
    return plan->allLoaded ? kExitOk : kExitFailure;
  }
  if (!options.optionsOf.empty()) return ShowOptions(plan->plugins, options.optionsOf);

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
  if (options.verbose) {
    for (const auto& plugin : plan->plugins)
      Complain("loaded " + plugin->path() + " (column " + plugin->Name() +
               (IsChosen(plan->columns, plugin.get()) ? ")" : "; not in --columns, not scanned)"));
    if (!vendorNote.empty()) Complain(vendorNote);
  }
  // The modules whose columns do not show are neither started nor called.
  DropUnchosenPlugins(plan->columns, &plan->plugins);

  if (!options.output.empty()) {
    plan->file.open(options.output, std::ios::binary | std::ios::trunc);
    if (!plan->file) {
      Complain("cannot write " + options.output);
      return kExitFailure;
    }
  }
  plan->out = options.output.empty() ? &std::cout : &plan->file;
  std::ios::sync_with_stdio(false);
  const bool onTerminal = options.output.empty() && StandardOutputIsTerminal();
  WriterSettings writing;
  writing.maxWidth = options.maxWidth;
  writing.lineWidth = onTerminal ? StandardOutputColumns() : 0;
  writing.terminal = onTerminal;
  writing.csvSafe = options.csvSafe;
  plan->writer = MakeRowWriter(options.format, *plan->out, writing);
  plan->sharesTerminal = onTerminal && options.format != OutputFormat::Table;
  return kRunThePlan;
}

// Whether the output has failed; the first time, says so with the reason
// (the failed write has just set errno).
bool OutputFailed(ScanPlan& plan) {
  if (plan.writeFailed) return true;
  if (*plan.out) return false;
  const int error = errno;
  plan.writeFailed = true;
  const std::string& file = plan.options.output;
  Complain("cannot write " + (file.empty() ? std::string("standard output") : file) +
           (error != 0 ? std::string(": ") + std::strerror(error) : std::string()));
  return true;
}

// Hands the SNMP settings to the SNMP modules, which read them at Init.
void ExportSnmpSettings(const HostOptions& options) {
  if (options.communitySet) setenv("PROBE_SNMP_COMMUNITY", options.community.c_str(), 1);
  if (options.snmpWaitSet) setenv("PROBE_SNMP_WAIT", options.snmpWait.c_str(), 1);
  if (options.snmpRetriesSet) setenv("PROBE_SNMP_RETRIES", options.snmpRetries.c_str(), 1);
  const std::pair<const HostOptions::SnmpText*, const char*> security[] = {
      {&options.snmpVersion, kVersionVariable},
      {&options.snmpUser, kUserVariable},
      {&options.snmpAuthProtocol, kAuthProtocolVariable},
      {&options.snmpAuthPassword, kAuthPasswordVariable},
      {&options.snmpPrivProtocol, kPrivProtocolVariable},
      {&options.snmpPrivPassword, kPrivPasswordVariable}};
  for (const auto& [option, variable] : security)
    if (option->set) setenv(variable, option->text.c_str(), 1);
  // -v: the SNMP modules tell each Report they get on standard error.
  if (options.verbose) setenv("PROBE_SNMP_NOTES", "1", 0);
}

// Init of every module; on a refusal, Finalize of those already started.
bool InitPlugins(const PluginList& plugins) {
  for (size_t i = 0; i < plugins.size(); ++i) {
    if (plugins[i]->Init() != 0) continue;
    Complain(plugins[i]->path() + ": its Init failed (check the settings it reads); nothing scanned");
    for (size_t started = 0; started < i; ++started) plugins[started]->Finalize();
    return false;
  }
  return true;
}

// The workers and the descriptors of the scan, chosen from the work and the
// machine unless --threads says.
ScanSettings ChooseSettings(const ScanPlan& plan, const std::vector<ScanColumn>& columns) {
  const HostOptions& options = plan.options;
  ScanSettings settings;
  settings.textSize = options.textSize;
  settings.rate = options.rate;
  const MachineLimits limits = ReadMachineLimits(RaiseOpenFileLimit());
  settings.descriptors = limits.descriptors;
  std::vector<uint32_t> descriptors;
  for (const ScanColumn& column : columns) descriptors.push_back(column.descriptors);
  const ConcurrencyChoice choice = ChooseConcurrency(plan.addresses.Count(), descriptors, limits);
  settings.threads = options.threads != 0 ? options.threads : choice.workers;
  if (options.threads == 0 && choice.waves > 1)
    Complain(std::to_string(plan.addresses.Count() * columns.size()) + " calls, at most " +
             std::to_string(choice.workers) + " at once (bound by " + choice.limitedBy +
             "): calls that wait their full time run in " + std::to_string(choice.waves) +
             " waves");
  return settings;
}

// Local shortages after the scan: each module's count, once. True if any.
bool ReportLocalFailures(const ScanSummary& summary, const std::vector<ScanColumn>& columns) {
  bool any = false;
  for (size_t i = 0; i < columns.size() && i < summary.localFailures.size(); ++i) {
    if (summary.localFailures[i] == 0) continue;
    any = true;
    Complain(columns[i].module + ": " + std::to_string(summary.localFailures[i]) +
             " calls lacked a local resource (" + std::strerror(summary.localErrors[i]) +
             "); their cells are not answers from the network");
  }
  return any;
}

// -v: each column's answers and the time its calls took.
void ReportColumns(const std::vector<std::string>& names, const std::vector<uint64_t>& answers,
                   uint64_t rows) {
  for (size_t i = 0; i < names.size(); ++i) {
    const CallTiming timing = TimingOf(i);
    char figures[160];
    std::snprintf(figures, sizeof figures,
                  ": %llu of %llu addresses answered; %llu calls, %.3f s in all, longest %.3f s",
                  static_cast<unsigned long long>(answers[i]), static_cast<unsigned long long>(rows),
                  static_cast<unsigned long long>(timing.calls), timing.seconds, timing.longest);
    Complain("column " + names[i] + figures);
  }
}

// Init of every module, the scan, Finalize of every module, then the
// summary; returns the exit status.
int RunPlan(ScanPlan& plan) {
  WatchInterrupts();
  const HostOptions& options = plan.options;
  std::vector<ScanColumn> columns;
  std::vector<std::string> names;
  for (size_t i = 0; i < plan.columns.size(); ++i) {
    const ChosenColumn& chosen = plan.columns[i];
    const ScanFunction scan = options.verbose ? TimedScan(i, chosen.scan) : chosen.scan;
    if (chosen.plugin)
      columns.push_back({scan, chosen.plugin->path(),
                         DescriptorsPerCall(ModuleFileName(chosen.plugin->path()))});
    else
      columns.push_back({scan, "the Name column's lookup", kNameLookupDescriptors});
    names.push_back(chosen.name);
  }
  std::vector<std::string> shownNames;
  for (const ShownColumn& column : plan.shown) shownNames.push_back(column.name);
  std::vector<uint64_t> answers(columns.size(), 0);  // for -v
  const ScanSettings settings = ChooseSettings(plan, columns);

  ExportSnmpSettings(options);
  if (!InitPlugins(plan.plugins)) return kExitFailure;
  ProgressBar progress(stderr, !options.quiet);
  // Streamed rows reach their file at once, so that an interrupt or a crash
  // leaves every row already written.
  const bool streamed = options.format != OutputFormat::Table;
  plan.writer->Targets(plan.addresses);
  plan.writer->Begin(shownNames);
  if (OutputFailed(plan)) {
    // Nothing would reach the output: nothing is scanned.
    for (const auto& plugin : plan.plugins) plugin->Finalize();
    return kExitFailure;
  }
  WatchModuleExits();
  const ScanSummary summary = RunScan(
      plan.addresses, columns, settings, InterruptRequested(),
      [&](uint32_t address, const std::vector<std::string>& texts) {
        for (size_t i = 0; i < texts.size() && i < answers.size(); ++i)
          answers[i] += IsAnswer(texts[i]) ? 1 : 0;
        const std::vector<std::string> shown = ShownTexts(plan.shown, texts, plan.vendors);
        if (!plan.filter.Shows(shown) || plan.writeFailed) return;
        if (plan.sharesTerminal) progress.Clear();
        plan.writer->Row(address, shown);
        if (streamed) plan.out->flush();
        // A full disk or a closed pipe: no further call is worth its wait.
        if (OutputFailed(plan)) RequestStop();
      },
      [&](uint64_t done, uint64_t total) { progress.Update(done, total); });
  progress.Clear();
  plan.writer->End();
  plan.out->flush();
  if (options.verbose) ReportColumns(names, answers, summary.rows);

  bool failed = !plan.allLoaded;
  if (summary.threads < summary.threadsWanted) {
    Complain("could start only " + std::to_string(summary.threads) + " of " +
             std::to_string(summary.threadsWanted) + " worker threads (" +
             std::strerror(summary.threadError) + ")" +
             (summary.threads == 0 ? "; nothing scanned" : ""));
    failed = true;
  }
  if (ReportLocalFailures(summary, columns)) failed = true;
  if (OutputFailed(plan)) failed = true;
  if (summary.interrupted && InterruptRequested().load()) {
    // Stopped by a signal, or by the output's failure (already said).
    const bool signalled = InterruptSignalled();
    if (signalled)
      Complain("interrupted: " + std::to_string(summary.addresses - summary.rows) + " of " +
               std::to_string(summary.addresses) + " addresses left unfinished");
    const int status = signalled ? InterruptExitStatus() : kExitFailure;
    if (summary.callsRunning) {
      // Calls still run inside the modules: no Finalize, no unload, no exit
      // handlers; the process ends here.
      std::fflush(nullptr);
      _exit(status);
    }
    for (const auto& plugin : plan.plugins) plugin->Finalize();
    return status;
  }
  for (const auto& plugin : plan.plugins) plugin->Finalize();
  plan.plugins.clear();  // unloads every module
  return failed ? kExitFailure : kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  WatchCrashes();
  ScanPlan plan;
  const int status = PrepareScan(argc, argv, &plan);
  if (status != kRunThePlan) return status;
  return RunPlan(plan);
}
