// scanhost: loads the column plug-ins, scans the targets with them and
// prints one row per address. main() is two halves: PrepareScan turns the
// command line into a plan (modules, targets, columns, output) and RunPlan
// carries it out (Init, the scan, Finalize, the summary and exit status).
#include <errno.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <memory>
#include <utility>

#include "scanhost/column_facts.h"
#include "scanhost/concurrency_plan.h"
#include "scanhost/crash_report.h"
#include "scanhost/discovery/host_discovery.h"
#include "scanhost/discovery/ping_text.h"
#include "scanhost/host_options.h"
#include "scanhost/host_resolver.h"
#include "scanhost/interrupt_signal.h"
#include "scanhost/machine_limits.h"
#include "scanhost/modules/known_columns.h"
#include "scanhost/plugin_set.h"
#include "scanhost/progress_bar.h"
#include "scanhost/row_writer.h"
#include "scanhost/scan_columns.h"
#include "scanhost/scan_estimate.h"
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
  DiscoveryPlan discovery;           // unused under -Pn
  RowFilter filter;       // which addresses are listed
  std::vector<std::unique_ptr<std::ofstream>> files;  // the -o files, when given
  std::vector<std::ostream*> outs;                    // where the rows go
  std::unique_ptr<RowWriter> writer;
  bool writeFailed = false;  // said once; the scan stops at the first failed write
  ScanRecord record;      // what the run is, for the outputs that carry it
  bool sharesTerminal = false;  // rows stream to the terminal of the progress line
};

// The value of PrepareScan that means "go on and run the plan".
constexpr int kRunThePlan = -1;

void Complain(const std::string& message) {
  std::fprintf(stderr, "scanhost: %s\n", message.c_str());
}

// Now, in ISO 8601 (UTC, to the second).
std::string IsoTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  gmtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

// Opens every -o file and gives each its writer; standard output gets one
// when there is no file. False, said, when a file cannot be written.
bool OpenOutputs(ScanPlan* plan) {
  const HostOptions& options = plan->options;
  std::vector<std::unique_ptr<RowWriter>> writers;
  WriterSettings writing;
  writing.maxWidth = options.maxWidth;
  writing.csvSafe = options.csvSafe;
  writing.notice = Complain;  // what the table leaves out, even under -q
  for (const OutputFile& output : options.outputs) {
    auto file = std::make_unique<std::ofstream>(output.path, std::ios::binary | std::ios::trunc);
    if (!*file) {
      Complain("cannot write " + output.path + ": " + std::strerror(errno));
      return false;
    }
    writers.push_back(MakeRowWriter(output.format, *file, writing));
    plan->outs.push_back(file.get());
    plan->files.push_back(std::move(file));
  }
  if (options.outputs.empty()) {
    const bool onTerminal = StandardOutputIsTerminal();
    writing.lineWidth = onTerminal ? StandardOutputColumns() : 0;
    writing.terminal = onTerminal;
    writers.push_back(MakeRowWriter(options.format, std::cout, writing));
    plan->outs.push_back(&std::cout);
    plan->sharesTerminal = onTerminal && options.format != OutputFormat::Table;
  }
  plan->writer = writers.size() == 1 ? std::move(writers[0]) : MakeFanOutWriter(std::move(writers));
  return true;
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
  if (plan->shown.empty()) {
    Complain("no column to scan: -n leaves out the columns that look up names; name them "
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

  std::ios::sync_with_stdio(false);
  if (!OpenOutputs(plan)) return kExitFailure;
  ScanRecord& record = plan->record;
  record.version = ScanhostVersion();
  record.command = options.command;
  record.targets = options.targets;
  record.addresses = plan->addresses.Count();
  return kRunThePlan;
}

// Whether the output has failed; the first time, says so with the reason
// (the failed write has just set errno).
bool OutputFailed(ScanPlan& plan) {
  if (plan.writeFailed) return true;
  for (size_t i = 0; i < plan.outs.size(); ++i) {
    if (*plan.outs[i]) continue;
    const int error = errno;
    plan.writeFailed = true;
    const std::vector<OutputFile>& files = plan.options.outputs;
    Complain("cannot write " + (i < files.size() ? files[i].path : std::string("standard output")) +
             (error != 0 ? std::string(": ") + std::strerror(error) : std::string()));
    return true;
  }
  return false;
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

// The workers, the descriptors and the rate of the scan, chosen from the
// work and the machine unless --threads says; `waves` is how many rounds of
// calls the workers need at most, for the progress line.
ScanSettings ChooseSettings(const ScanPlan& plan, const AddressSet& scanned,
                            const std::vector<ScanColumn>& columns,
                            ConcurrencyChoice* choice, uint64_t* freeDescriptors,
                            uint64_t* waves) {
  const HostOptions& options = plan.options;
  ScanSettings settings;
  settings.textSize = options.textSize;
  settings.gate.addressRate = options.rate;
  const MachineLimits limits = ReadMachineLimits(RaiseOpenFileLimit());
  settings.gate.descriptors = limits.descriptors;
  *freeDescriptors = limits.descriptors;
  std::vector<uint32_t> descriptors;
  for (const ScanColumn& column : columns) descriptors.push_back(column.descriptors);
  *choice = ChooseConcurrency(scanned.Count(), descriptors, limits);
  settings.threads = options.threads != 0 ? options.threads : choice->workers;
  const uint64_t tasks = scanned.Count() * columns.size();
  *waves = settings.threads == 0 ? 1 : (tasks + settings.threads - 1) / settings.threads;
  return settings;
}

// After the scan: how many calls waited for descriptors and how long, when
// any did, and the workers when their bound was reached: what happened,
// not a forecast.
void ReportWaits(const ScanSummary& summary, const ConcurrencyChoice& choice,
                 uint64_t freeDescriptors, const HostOptions& options) {
  const GateFigures& gate = summary.gate;
  if (gate.callsHeldForDescriptors > 0) {
    char figures[320];
    std::snprintf(figures, sizeof figures,
                  "descriptors ran short (%llu free for calls under the open-file limit), so "
                  "calls ran in waves: the next call waited for a descriptor %.1f s of the "
                  "%.1f s scan; at most %llu calls ran at once",
                  static_cast<unsigned long long>(freeDescriptors),
                  std::chrono::duration<double>(gate.heldForDescriptors).count(), summary.seconds,
                  static_cast<unsigned long long>(gate.mostCallsAtOnce));
    Complain(figures);
  }
  if (options.threads == 0 && !choice.limitedBy.empty() && choice.limitedBy != "descriptors" &&
      summary.threads >= summary.threadLimit)
    Complain("the workers reached their bound, " + std::to_string(summary.threadLimit) +
             " (bound by " + choice.limitedBy + "): further calls waited for a free worker");
}

// Local shortages after the scan: each module's count, once. True if any.
bool ReportLocalFailures(const ScanSummary& summary, const std::vector<ScanColumn>& columns) {
  bool any = false;
  for (size_t i = 0; i < columns.size() && i < summary.columns.size(); ++i) {
    const ColumnFigures& figures = summary.columns[i];
    if (figures.localShortages == 0) continue;
    any = true;
    Complain(columns[i].module + ": " + std::to_string(figures.localShortages) +
             " calls lacked a local resource (" + std::strerror(figures.firstShortage) +
             "); their cells are not answers from the network");
  }
  return any;
}

// -v: each column's answers and the time its calls took.
void ReportColumns(const std::vector<std::string>& names, const std::vector<uint64_t>& answers,
                   const ScanSummary& summary) {
  for (size_t i = 0; i < names.size() && i < summary.columns.size(); ++i) {
    const ColumnFigures& timing = summary.columns[i];
    char figures[160];
    std::snprintf(figures, sizeof figures,
                  ": %llu of %llu addresses answered; %llu calls, %.3f s in all, longest %.3f s",
                  static_cast<unsigned long long>(answers[i]),
                  static_cast<unsigned long long>(summary.rows),
                  static_cast<unsigned long long>(timing.calls), timing.seconds, timing.longest);
    Complain("column " + names[i] + figures);
  }
  Complain("workers: " + std::to_string(summary.threads) + " started of up to " +
           std::to_string(summary.threadLimit) + "; at most " +
           std::to_string(summary.gate.mostCallsAtOnce) + " calls at once, holding " +
           std::to_string(summary.gate.mostDescriptorsHeld) + " descriptors");
}

// -v: what discovery found and how it asked.
void ReportDiscovery(const DiscoveryResult& found, uint64_t targets, double seconds) {
  for (const std::string& note : found.notes) Complain(note);
  char figures[160];
  std::snprintf(figures, sizeof figures, "discovery: %llu of %llu addresses up; %llu probes, %.3f s",
                static_cast<unsigned long long>(found.up.Count()),
                static_cast<unsigned long long>(targets),
                static_cast<unsigned long long>(found.probes), seconds);
  const std::string how =
      std::string(found.askedOnLink == 0 ? " ("
                  : found.arpByKernel    ? " (ARP by the kernel; "
                                         : " (ARP by packet sockets; ") +
      (found.rawSockets    ? "ICMP echo and TCP SYNs by raw sockets)"
       : found.pingSocket ? "ICMP echo by a ping socket, TCP by connect())"
                          : "TCP by connect())");
  Complain(figures + how);
}

// Without raw-socket rights the ARP MAC column's module asks the kernel's
// neighbour table instead; -v says so once (discovery's own notes say it
// when discovery runs).
void NoteArpByKernel(const ScanPlan& plan) {
  for (const ChosenColumn& column : plan.columns)
    if (column.name == "ARP MAC" && !MayOpenRawSockets()) {
      Complain("no raw-socket right (CAP_NET_RAW): ARP goes through the kernel's neighbour table");
      return;
    }
}

// When the scan will be over at the latest, for the progress line: known
// while SNMP calls wait for silent addresses (0 otherwise).
double FinishBy(uint64_t scanned, const std::vector<std::string>& names,
                const ScanSettings& settings, uint64_t waves) {
  bool anySnmp = false;
  for (const std::string& name : names) anySnmp = anySnmp || WaitsForSnmp(name);
  if (!anySnmp) return 0;
  // Silent columns start kPaceBurst calls per pace age; --rate may be slower.
  const GateSettings& gate = settings.gate;
  double startsPerSecond = gate.paceAge.count() > 0
                               ? static_cast<double>(gate.paceBurst) * 1000.0 /
                                     static_cast<double>(gate.paceAge.count())
                               : 0;
  if (gate.addressRate > 0 && gate.addressRate < startsPerSecond) startsPerSecond = gate.addressRate;
  return FinishBySeconds(scanned, waves, SnmpCallBound(), startsPerSecond);
}

// The closing line: how many addresses, how long, how many were found up
// (`up`, as "45 up, "; empty under -Pn) and how many answered.
void SayHowItEnded(const ScanSummary& summary, uint64_t targets, double seconds,
                   const std::string& up, uint64_t answered, bool all) {
  // "N of M" only when some addresses could not be scanned at all.
  const std::string scanned =
      summary.rows == summary.addresses
          ? std::to_string(targets)
          : std::to_string(summary.rows) + " of " + std::to_string(summary.addresses);
  char closing[240];
  std::snprintf(closing, sizeof closing, "%s %s scanned in %.1f s, %s%llu answered",
                scanned.c_str(), targets == 1 ? "address" : "addresses", seconds, up.c_str(),
                static_cast<unsigned long long>(answered));
  Complain(std::string(closing) +
           (answered == 0 && !all ? "; --all lists every address scanned" : ""));
}

// Init of every module, discovery, the scan, Finalize of every module,
// then the summary; returns the exit status.
int RunPlan(ScanPlan& plan) {
  WatchInterrupts();
  const HostOptions& options = plan.options;
  std::vector<ScanColumn> columns;
  std::vector<std::string> names;  // the columns the workers fill
  for (size_t i = 0; i < plan.columns.size(); ++i) {
    const ChosenColumn& chosen = plan.columns[i];
    if (chosen.plugin)
      columns.push_back({chosen.scan, chosen.plugin->path(),
                         DescriptorsPerCall(ModuleFileName(chosen.plugin->path()))});
    else
      columns.push_back({chosen.scan, "the " + chosen.name + " column's lookup",
                         HostColumnDescriptors(chosen.name)});
    names.push_back(chosen.name);
  }
  std::vector<std::string> shownNames;
  for (const ShownColumn& column : plan.shown) shownNames.push_back(column.name);
  std::vector<uint64_t> answers(columns.size(), 0);  // for -v
  ConcurrencyChoice choice;
  uint64_t freeDescriptors = 0;

  ExportSnmpSettings(options);
  if (!InitPlugins(plan.plugins)) return kExitFailure;
  const auto started = std::chrono::steady_clock::now();
  ScanRecord& record = plan.record;
  record.started = IsoTimeNow();

  // Discovery: only the addresses found up get the module calls.
  DiscoveryResult found;
  const bool discovering = !options.noDiscovery;
  if (discovering) {
    RaiseOpenFileLimit();  // connections, without raw sockets
    const auto began = std::chrono::steady_clock::now();
    found = DiscoverHosts(plan.addresses, plan.discovery, PaceFor(options.rate),
                          InterruptRequested());
    if (options.verbose)
      ReportDiscovery(found, plan.addresses.Count(),
                      std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
  } else if (options.verbose) {
    NoteArpByKernel(plan);
  }
  const AddressSet& scanned = discovering ? found.up : plan.addresses;
  uint64_t waves = 1;
  const ScanSettings settings =
      ChooseSettings(plan, scanned, columns, &choice, &freeDescriptors, &waves);
  ProgressBar progress(stderr, !options.quiet, FinishBy(scanned.Count(), names, settings, waves));
  // Streamed rows reach their file at once, so that an interrupt or a crash
  // leaves every row already written.
  plan.writer->Targets(plan.addresses);
  plan.writer->Begin(shownNames, record);
  if (OutputFailed(plan)) {
    // Nothing would reach the output: nothing is scanned.
    for (const auto& plugin : plan.plugins) plugin->Finalize();
    return kExitFailure;
  }
  const auto writeRow = [&](uint32_t address, const std::vector<std::string>& shown) {
    if (plan.writeFailed) return;
    if (plan.sharesTerminal) progress.Clear();
    plan.writer->Row(address, shown);
    for (std::ostream* out : plan.outs) out->flush();
    // A full disk or a closed pipe: no further call is worth its wait.
    if (OutputFailed(plan)) RequestStop();
  };
  // --all lists the addresses found down too, in their place, with blank
  // cells: no module was called for them.
  const bool listDown = discovering && plan.filter.all;
  uint64_t nextTarget = 0;  // the first target not yet listed (--all)
  const auto listDownBefore = [&](uint64_t end) {
    for (; nextTarget < plan.addresses.Count(); ++nextTarget) {
      const uint32_t address = plan.addresses.At(nextTarget);
      if (address >= end) break;
      writeRow(address, std::vector<std::string>(plan.shown.size()));
    }
  };
  uint64_t answered = 0;  // addresses where a module's column answered
  RowFilter answering = plan.filter;
  answering.all = false;
  answering.only = RowFilter::kNone;
  // Answered: a module's column, not discovery's round trip.
  for (size_t i = 0; i < plan.shown.size() && i < answering.counts.size(); ++i)
    if (plan.shown[i].ping) answering.counts[i] = false;
  std::vector<AddressInterval> finished;  // every address whose columns are all done
  const RowHandler onRow = [&](uint32_t address, const std::vector<std::string>& texts) {
    if (listDown) {
      listDownBefore(address);
      ++nextTarget;  // this address itself
    }
    for (size_t i = 0; i < texts.size() && i < answers.size(); ++i)
      answers[i] += IsAnswer(texts[i]) ? 1 : 0;
    if (!finished.empty() && finished.back().last + 1ULL == address)
      finished.back().last = address;
    else
      finished.push_back({address, address});
    const std::string ping = discovering ? PingText(RoundTripOf(found, address)) : std::string();
    const std::vector<std::string> shown = ShownTexts(plan.shown, texts, plan.vendors, ping);
    if (answering.Shows(shown)) ++answered;
    if (plan.filter.Shows(shown)) writeRow(address, shown);
  };
  WatchModuleExits();
  ScanSummary summary;
  if (columns.empty()) {
    // Only the Ping column: discovery said it all.
    summary.addresses = scanned.Count();
    for (uint64_t i = 0; i < scanned.Count(); ++i) onRow(scanned.At(i), {});
    summary.rows = scanned.Count();
  } else {
    summary = RunScan(scanned, columns, settings, InterruptRequested(), onRow,
                      [&](uint64_t done, uint64_t total) { progress.Update(done, total); });
  }
  if (discovering && found.interrupted) {
    summary.interrupted = true;
    summary.addresses = plan.addresses.Count();
  }
  if (listDown && !summary.interrupted) listDownBefore(uint64_t{1} << 32);
  progress.Clear();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  record.finished = IsoTimeNow();
  record.interrupted = summary.interrupted;
  if (summary.interrupted) {
    AddressSet left = plan.addresses;
    for (const AddressInterval& done : finished) left.Remove(done);
    record.unfinished = left.Intervals();
  }
  plan.writer->End(record);
  for (std::ostream* out : plan.outs) out->flush();
  if (options.verbose) ReportColumns(names, answers, summary);
  ReportWaits(summary, choice, freeDescriptors, options);

  bool failed = !plan.allLoaded;
  if (summary.threadError != 0) {
    Complain("could start only " + std::to_string(summary.threads) + " of up to " +
             std::to_string(summary.threadLimit) + " worker threads (" +
             std::strerror(summary.threadError) + ")" +
             (summary.threads == 0 ? "; nothing scanned" : ""));
    failed = true;
  }
  if (ReportLocalFailures(summary, columns)) failed = true;
  if (OutputFailed(plan)) failed = true;
  if (!options.quiet && !summary.interrupted)
    SayHowItEnded(summary, plan.addresses.Count(), seconds,
                  discovering ? std::to_string(found.up.Count()) + " up, " : std::string(), answered,
                  options.all);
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
