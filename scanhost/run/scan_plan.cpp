// MakePlan: the steps from the command line to a plan, in order. Each step
// either settles its part of the plan or ends the run with a status and a
// message, which MakePlan says; a step that has said its own text (a module
// list, a module's options, a parse error) ends with an empty message.
#include "scanhost/run/scan_plan.h"

#include <cstdio>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "scanhost/discovery/host_discovery.h"
#include "scanhost/modules/column_facts.h"
#include "scanhost/modules/known_columns.h"
#include "scanhost/options/command_line.h"
#include "scanhost/options/format_names.h"
#include "scanhost/options/host_options.h"
#include "scanhost/options/snmp_options.h"
#include "scanhost/options/snmp_settings_shown.h"
#include "scanhost/output/output_formats.h"
#include "scanhost/run/exit_status.h"
#include "scanhost/run/history_command.h"
#include "scanhost/run/stored_old_scan.h"
#include "scanhost/scanhost_version.h"
#include "scanhost/store/store_target.h"
#include "scanhost/targets/host_resolver.h"
#include "scanhost/targets/target_set.h"
#include "snmp_query/setting_variables.h"
#include "util/diagnostics.h"

namespace {

// How the run ends before the scan.
struct EarlyEnd {
  int status;
  std::string message;  // said by MakePlan; "" when the step said its own
};

using StepResult = std::optional<EarlyEnd>;

StepResult ReadCommandLine(ScanPlan& plan, int argc, char** argv) {
  const FormatNames formats{FormatNameList(),
                            [](const std::string& path) {
                              const OutputFormat* format = FormatOfFile(path);
                              return std::string(format != nullptr ? format->name : "");
                            },
                            FormatExtensionsText(), FileExtension};
  switch (ParseCommandLine(argc, argv, formats, &plan.options)) {
    case ParseOutcome::kDone:
      return EarlyEnd{kExitOk, ""};
    case ParseOutcome::kUsageError:
      return EarlyEnd{kExitUsage, ""};
    case ParseOutcome::kScan:
      break;
  }
  SetVerbose(plan.options.verbose);
  // The modules read their settings at Init: they see exactly those settled.
  ExportSnmpSettings(plan.options.snmp, plan.options.verbose);
  for (const std::string& note : plan.options.snmp.leftOut) Note(note);
  return std::nullopt;
}

// Loads the modules; --list-plugins and --options end here.
StepResult LoadModules(ScanPlan& plan) {
  const HostOptions& options = plan.options;
  plan.allLoaded = LoadPlugins(options.plugins, options.pluginDirs, &plan.plugins);
  if (options.listPlugins) {
    ListPlugins(plan.plugins, options.verbose);
    return EarlyEnd{plan.allLoaded ? kExitOk : kExitFailure, ""};
  }
  if (options.optionsOf.empty()) return std::nullopt;
  // The module's own text, then the settings scanhost hands it.
  const LoadedPlugin* shown = ShowOptions(plan.plugins, options.optionsOf);
  if (shown == nullptr) return EarlyEnd{kExitUsage, ""};
  if (WaitsForSnmp(shown->Name())) std::fputs(SnmpSettingsShown(options.snmp).c_str(), stdout);
  return EarlyEnd{kExitOk, ""};
}

StepResult ReadTargets(ScanPlan& plan) {
  const HostOptions& options = plan.options;
  const TargetSources sources{options.targets, options.inputLists, options.excluded,
                              options.excludeFiles, SettingRow(SettingVariable::Port).option};
  std::string error;
  if (!BuildTargetSet(sources, options.allowLarge, ResolveHostName, &plan.addresses, &error))
    return EarlyEnd{kExitUsage, error};
  plan.addresses = ShardOf(plan.addresses, options.shard);
  if (plan.plugins.empty())
    return EarlyEnd{kExitFailure, "no plug-in could be loaded; nothing to scan with"};
  return std::nullopt;
}

// -v: each module loaded and whether its column is scanned.
void NoteLoadedModules(const ScanPlan& plan) {
  for (const auto& plugin : plan.plugins) {
    const char* why = !plan.options.noNames || !AsksForNames(plugin->Name())
                          ? "; not in --columns, not scanned)"
                          : "; -n: not scanned unless --columns names it)";
    Note("loaded " + plugin->path() + " (column " + plugin->Name() +
         (IsChosen(plan.columns, plugin.get()) ? ")" : why));
  }
}

// "new,gone,changed,moved" or some of them: the marks; false for anything
// else (a column's name).
bool ReadMarks(const std::string& text, std::vector<RowMark>* marks) {
  std::vector<RowMark> read;
  size_t at = 0;
  while (!text.empty() && at <= text.size()) {
    size_t end = text.find(',', at);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(at, end - at);
    bool known = false;
    for (const RowMark mark : {RowMark::New, RowMark::Gone, RowMark::Changed, RowMark::Moved})
      if (word == MarkText(mark)) {
        read.push_back(mark);
        known = true;
      }
    if (!known) return false;
    at = end + 1;
  }
  if (read.empty()) return false;
  *marks = read;
  return true;
}

// The default files' registries that show: the whole files are parsed, which
// takes a good part of a second, so they are read beside discovery.
void ReadDefaultRegistries(bool vendors, bool enterprises, ScanPlan* plan) {
  if (!vendors && !enterprises) return;
  const auto read = [vendors, enterprises] {
    DefaultRegistries found;
    std::string error;  // the default files give notes, never errors
    std::string note;
    found.vendors = vendors;
    if (vendors && LoadVendorRegistry({}, &found.read.vendors, &error, &note) && !note.empty())
      found.notes.push_back(note);
    note.clear();
    found.enterprises = enterprises;
    if (enterprises && LoadEnterpriseRegistry("", &found.read.enterprises, &error, &note) &&
        !note.empty())
      found.notes.push_back(note);
    return found;
  };
  try {
    plan->defaultRegistries = std::async(std::launch::async, read);
  } catch (const std::system_error&) {
    // No thread to spare: read when they are taken.
    plan->defaultRegistries = std::async(std::launch::deferred, read);
  }
}

// The columns scanned and shown, the registries of Vendor and Maker when they show;
// the modules of no shown column are unloaded unstarted.
StepResult ChooseColumns(ScanPlan& plan) {
  const HostOptions& options = plan.options;
  SortPlugins(&plan.plugins);
  std::string error;
  // --only new,changed, ...: the marks of a comparison, not a column.
  const bool marks = ReadMarks(options.only, &plan.onlyMarks);
  if (marks && options.compareWith.empty())
    return EarlyEnd{kExitUsage, "--only " + options.only +
                                    ": the marks of a comparison; give --compare OLD with it"};
  const ColumnRequest request{options.columns, marks ? std::string() : options.only,
                              options.noNames, options.noDiscovery, options.all};
  if (!ChooseScanColumns(request, plan.plugins, &plan.columns, &plan.shown, &plan.filter, &error))
    return EarlyEnd{kExitUsage, error};
  const bool vendors = ShowsLookup(plan.shown, Lookup::Vendor);
  const bool makers = ShowsLookup(plan.shown, Lookup::Maker);
  std::string vendorNote;  // why a registry is missing, for -v
  if (vendors && !options.vendorFiles.empty() &&
      !LoadVendorRegistry(options.vendorFiles, &plan.registries.vendors, &error, &vendorNote))
    return EarlyEnd{kExitUsage, error};
  std::string makerNote;
  if (makers && !options.enterpriseFile.empty() &&
      !LoadEnterpriseRegistry(options.enterpriseFile, &plan.registries.enterprises, &error,
                              &makerNote))
    return EarlyEnd{kExitUsage, error};
  ReadDefaultRegistries(vendors && options.vendorFiles.empty(),
                        makers && options.enterpriseFile.empty(), &plan);
  if (plan.shown.empty())
    return EarlyEnd{kExitUsage,
                    "no column to scan: -n leaves out the columns that look up names; name them "
                    "with --columns to scan them"};
  NoteLoadedModules(plan);
  // The pair of wait and retries settled, with the rest the SNMP columns send under.
  for (const ChosenColumn& column : plan.columns) {
    const KnownColumn* known = KnownColumnTitled(column.name);
    if (known == nullptr || !known->waitsForSnmp) continue;
    Note("SNMP columns: " + SnmpSettingsText(options.snmp));
    break;
  }
  if (!vendorNote.empty()) Note(vendorNote);
  if (!makerNote.empty()) Note(makerNote);
  DropUnchosenPlugins(plan.columns, &plan.plugins);
  return std::nullopt;
}

StepResult PlanDiscovery(ScanPlan& plan) {
  std::string error;
  if (!PrepareDiscovery(plan.options.device, &plan.discovery, &error))
    return EarlyEnd{kExitUsage, error};
  return std::nullopt;
}

// --store: opened, its tables readied, before anything is scanned.
StepResult OpenStoreOfRun(ScanPlan& plan) {
  const std::string& target = plan.options.store;
  if (target.empty()) return std::nullopt;
  std::string error;
  plan.store = OpenStore(target, &error);
  if (!plan.store) return EarlyEnd{kExitFailure, error};
  plan.storeName = StoreName(target);
  return std::nullopt;
}

// Read before the outputs open: -o may name the file compared with.
StepResult ReadEarlierScan(ScanPlan& plan) {
  const std::string& file = plan.options.compareWith;
  std::string error;
  if (file == kCompareLast) {
    if (!ReadStoredOldScan(*plan.store, plan.storeName, plan.addresses, &plan.old, &error))
      return EarlyEnd{kExitFailure, error};
    return std::nullopt;
  }
  if (!file.empty() && !ReadOldScan(file, &plan.old, &error)) return EarlyEnd{kExitUsage, error};
  return std::nullopt;
}

// Opens the outputs (a failure is said by them) and writes down what the
// run is, for the outputs that carry it.
StepResult OpenOutputs(ScanPlan& plan) {
  const HostOptions& options = plan.options;
  std::ios::sync_with_stdio(false);
  const OutputSettings settings{options.outputs, options.format, options.maxWidth, options.csvSafe};
  if (!plan.outputs.Open(settings)) return EarlyEnd{kExitFailure, ""};
  ScanRecord& record = plan.record;
  record.version = kScanhostVersion;
  record.command = options.command;
  record.title = options.title;
  // The version every SNMP column asks with: "SNMP version 2c, ...".
  const std::string asked = SnmpSettingsText(options.snmp);
  const std::string lead = "SNMP version ";
  if (asked.rfind(lead, 0) == 0)
    record.snmpVersion = asked.substr(lead.size(), asked.find(',') - lead.size());
  record.targets = options.targets;
  record.addresses = plan.addresses.Count();
  record.compared.file = options.compareWith;
  return std::nullopt;
}

constexpr StepResult (*kSteps[])(ScanPlan&) = {LoadModules,   ReadTargets,    ChooseColumns,
                                               PlanDiscovery, OpenStoreOfRun, ReadEarlierScan,
                                               OpenOutputs};

}  // namespace

std::variant<ScanPlan, int> MakePlan(int argc, char** argv) {
  std::variant<ScanPlan, int> made;
  ScanPlan& plan = made.emplace<ScanPlan>();
  StepResult end = ReadCommandLine(plan, argc, argv);
  if (!end && !plan.options.history.empty()) end = EarlyEnd{ShowHistory(plan.options), ""};
  for (size_t step = 0; !end && step < std::size(kSteps); ++step) end = kSteps[step](plan);
  if (!end) return made;
  if (!end->message.empty()) Complain(end->message);
  made = end->status;  // the modules loaded so far are unloaded here
  return made;
}

void TakeDefaultRegistries(ScanPlan& plan) {
  if (!plan.defaultRegistries.valid()) return;
  DefaultRegistries found = plan.defaultRegistries.get();
  if (found.vendors) plan.registries.vendors = std::move(found.read.vendors);
  if (found.enterprises) plan.registries.enterprises = std::move(found.read.enterprises);
  for (const std::string& note : found.notes) Note(note);
}
