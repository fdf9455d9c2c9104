// scanhost: loads the column plug-ins, scans the targets with them and
// prints one row per address. main() is two halves: PrepareScan turns the
// command line into a plan (modules, targets, columns, output) and RunPlan
// carries it out (Init, the scan, Finalize, the summary and exit status).

#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>

#include "scanhost/call_timing.h"
#include "scanhost/host_options.h"
#include "scanhost/host_resolver.h"
#include "scanhost/interrupt_signal.h"
#include "scanhost/plugin_set.h"
#include "scanhost/progress_bar.h"
#include "scanhost/row_writer.h"
#include "scanhost/scan_columns.h"
#include "scanhost/scan_scheduler.h"
#include "scanhost/target_list.h"
#include "scanhost/terminal.h"

namespace {

// Everything a scan needs, settled before the first module call.
struct ScanPlan {
  HostOptions options;
  PluginList plugins;
  bool allLoaded = true;  // false: some module was skipped, the exit is 1
  AddressSet addresses;
  std::vector<ScanColumn> columns;
  RowFilter filter;       // which addresses are listed
  std::ofstream file;     // the --output file, when given
  std::ostream* out = nullptr;
  std::unique_ptr<RowWriter> writer;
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
  if (!BuildTargetSet(options.targets, options.excluded, options.allowLarge, ResolveHostName,
                      &plan->addresses, &error)) {
    Complain(error);
    return kExitUsage;
  }
  if (plan->plugins.empty()) {
    Complain("no plug-in could be loaded; nothing to scan with");
    return kExitFailure;
  }
  SortPlugins(&plan->plugins);
  if (!ChooseScanColumns(options, plan->plugins, &plan->columns, &plan->filter, &error)) {
    Complain(error);
    return kExitUsage;
  }
  if (options.verbose) {
    for (const auto& plugin : plan->plugins) {
      bool scanned = false;
      for (const ScanColumn& column : plan->columns) scanned = scanned || column.plugin == plugin.get();
      Complain("loaded " + plugin->path() + " (column " + plugin->Name() +
               (scanned ? ")" : "; not in --columns, not scanned)"));
    }
  }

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
  ProgressBar progress(stderr, !options.quiet);
  std::vector<ScanFunction> scans;
  std::vector<std::string> names;
  for (size_t i = 0; i < plan.columns.size(); ++i) {
    const ScanFunction scan = plan.columns[i].scan;
    scans.push_back(options.verbose ? TimedScan(i, scan) : scan);
    names.push_back(plan.columns[i].name);
  }
  std::vector<uint64_t> answers(plan.columns.size(), 0);  // for -v
  ScanSettings settings;
  settings.threads = options.threads;
  settings.textSize = options.textSize;

  // Init of every plug-in before the first Scan, Finalize after the last:
  // RunScan returns only once every worker thread has ended.
  for (const ScanColumn& column : plan.columns)
    if (column.plugin) column.plugin->Init();
  plan.writer->Begin(names);
  const ScanSummary summary = RunScan(
      plan.addresses, scans, settings, InterruptRequested(),
      [&](uint32_t address, const std::vector<std::string>& texts) {
        for (size_t i = 0; i < texts.size() && i < answers.size(); ++i)
          answers[i] += IsAnswer(texts[i]) ? 1 : 0;
        if (!plan.filter.Shows(texts)) return;
        if (plan.sharesTerminal) progress.Clear();
        plan.writer->Row(address, texts);
      },
      [&](uint64_t done, uint64_t total) { progress.Update(done, total); });
  for (const ScanColumn& column : plan.columns)
    if (column.plugin) column.plugin->Finalize();
  progress.Clear();
  plan.writer->End();
  plan.plugins.clear();  // unloads every module
  if (options.verbose) ReportColumns(names, answers, summary.rows);

  if (summary.threads == 0 && summary.addresses > 0) {
    Complain("could not start any worker thread");
    return kExitFailure;
  }
  if (!*plan.out) {
    Complain("writing the results failed");
    return kExitFailure;
  }
  if (InterruptRequested().load()) {
    Complain("interrupted: " + std::to_string(summary.rows) + " of " +
             std::to_string(summary.addresses) + " addresses scanned");
    return InterruptExitStatus();
  }
  return plan.allLoaded ? kExitOk : kExitFailure;
}

}  // namespace

int main(int argc, char** argv) {
  ScanPlan plan;
  const int status = PrepareScan(argc, argv, &plan);
  if (status != kRunThePlan) return status;
  return RunPlan(plan);
}
