// ParseCommandLine: the options defined, nmap's spellings taken, the parse,
// its one-line errors, and the values settled into HostOptions.
#include "scanhost/options/command_line.h"

#include <algorithm>

#include "scanhost/options/help_layout.h"
#include "scanhost/options/option_definitions.h"
#include "scanhost/options/option_guesses.h"
#include "scanhost/options/other_spellings.h"
#include "scanhost/options/shell_quoting.h"
#include "scanhost/options/snmp_options.h"
#include "scanhost/targets/target_grammar.h"
#include "util/diagnostics.h"
#include "util/nearest_name.h"

namespace {

OptionNames NamesOf(const CLI::App& app) {
  OptionNames names;
  for (const CLI::Option* option : app.get_options()) {
    for (const std::string& name : option->get_lnames()) names.longNames.push_back(name);
    for (const std::string& name : option->get_snames()) names.shortNames.push_back(name);
    if (option->get_items_expected_max() == 0) continue;
    for (const std::string& name : option->get_lnames()) names.takesValue.push_back(name);
    for (const std::string& name : option->get_snames()) names.takesValue.push_back(name);
  }
  return names;
}

// Whether a --store value carries a database password.
bool StoreHasPassword(const std::string& store) {
  const size_t at = store.find('@');
  const size_t scheme = store.find("://");
  return store.find("password") != std::string::npos ||
         (at != std::string::npos && scheme != std::string::npos &&
          store.find(':', scheme + 3) < at);
}

// The options whose values the setting table marks secret, by every name
// the parser takes them under; --store too when `storeSecret`.
SecretOptions SecretsOf(const CLI::App& app, bool storeSecret) {
  SecretOptions secrets;
  if (storeSecret) secrets.longNames.emplace_back("store");
  for (const SettingVariableRow& row : kSettingVariables) {
    if (!row.secret) continue;
    const CLI::Option* option = app.get_option_no_throw(row.option);
    if (option == nullptr) continue;
    for (const std::string& name : option->get_lnames()) secrets.longNames.push_back(name);
    for (const std::string& name : option->get_snames()) secrets.shortNames.push_back(name);
  }
  return secrets;
}

// The format that an -o file meant to name, as a habit writes it: the bare
// name (-o json) or nmap's letter after -o (-oJ, -oC); "" for a file's name.
std::string FormatNamedAsFile(const FormatNames& formats, const std::string& path) {
  if (path.empty() || path.size() > 5 || path.find_first_of("./") != std::string::npos) return "";
  for (const std::string& name : formats.names)
    if (SameName(name, path)) return name;
  if (path.size() != 1) return "";
  for (const std::string& name : formats.names)
    if (SameName(name.substr(0, 1), path)) return name;
  return "";
}

// The values that need the whole command line: each -o file's format, the
// targets split, the SNMP settings checked. False, said, on a usage error.
bool SettleOptions(int argc, char** argv, const FormatNames& formats, const OptionTexts& texts,
                   const SecretOptions& secrets, HostOptions* options) {
  options->command = QuotedCommand(argc, argv, secrets);
  bool standardOutput = false;
  for (const std::string& path : texts.outputs) {
    const std::string format = FormatNamedAsFile(formats, path);
    if (!format.empty()) {
      Complain("-o " + path + ": that is a format's name, not a file's; --format " + format +
               " writes " + format + " to standard output, -o FILE." + format + " to a file");
      return false;
    }
    if (path == kStandardOutput) {
      if (standardOutput) {
        Complain("-o -: standard output named twice");
        return false;
      }
      standardOutput = true;
      options->outputs.push_back({path, options->format});
      continue;
    }
    const std::string named = formats.ofFile(path);
    const std::string extension = formats.extensionOf(path);
    if (named.empty() && !extension.empty() && texts.format->count() == 0) {
      std::string names;
      for (const std::string& name : formats.names) names += (names.empty() ? "" : "|") + name;
      Complain("-o " + path + ": " + extension + " names no output format; name the file " +
               formats.extensionsText + ", or give the format with --format " + names);
      return false;
    }
    if (!named.empty() && texts.format->count() > 0 && options->format != named) {
      Complain("--format " + options->format + ", but -o " + path + " names " + named +
               " by its extension; give one or the other");
      return false;
    }
    options->outputs.push_back({path, !named.empty() ? named : options->format});
  }
  options->maxWidth = static_cast<size_t>(texts.maxWidth);
  for (const std::string& each : texts.targets)
    for (std::string& target : SplitTargets(each)) options->targets.push_back(std::move(target));
  for (const std::string& each : texts.excluded)
    for (std::string& target : SplitTargets(each)) options->excluded.push_back(std::move(target));
  const std::string snmpProblem = SettleSnmpSettings(&options->snmp);
  if (!snmpProblem.empty()) {
    Complain(snmpProblem);
    return false;
  }
  if (!options->shardText.empty()) {
    std::string error;
    if (!ParseShard(options->shardText, &options->shard, &error)) {
      Complain(error);
      return false;
    }
  }
  const bool needsStore = !options->history.empty() || options->compareWith == kCompareLast;
  if (needsStore && options->store.empty()) {
    Complain(std::string(!options->history.empty() ? "--history" : "--compare last") +
             " reads the store: give it with --store");
    return false;
  }
  if (!options->history.empty()) return true;
  // Lists are read with the targets, after the modules are loaded: an empty
  // one is found there.
  if (options->targets.empty() && options->inputLists.empty() && !options->listPlugins &&
      options->optionsOf.empty()) {
    Complain("no target given; see scanhost --help");
    return false;
  }
  return true;
}

}  // namespace

ParseOutcome ParseCommandLine(int argc, char** argv, const FormatNames& formats,
                              HostOptions* options) {
  CLI::App app{
      "scanhost scans IPv4 addresses with column plug-ins: each plug-in module adds one "
      "column, filled for every address by its Scan.",
      "scanhost"};
  OptionTexts texts;
  DefineOptions(app, formats, options, &texts);
  app.formatter(std::make_shared<HelpLayout>());

  std::vector<std::string> arguments;
  std::string refusal;
  if (!RespellArguments(argc, argv, NamesOf(app), SecretsOf(app, true), &arguments, &refusal)) {
    Complain(refusal);
    return ParseOutcome::kUsageError;
  }
  std::reverse(arguments.begin(), arguments.end());
  try {
    app.parse(arguments);
  } catch (const CLI::CallForHelp& e) {
    app.exit(e);
    return ParseOutcome::kDone;
  } catch (const CLI::CallForAllHelp& e) {
    app.exit(e);
    return ParseOutcome::kDone;
  } catch (const CLI::CallForVersion& e) {
    app.exit(e);
    return ParseOutcome::kDone;
  } catch (const CLI::ParseError& e) {
    // One line: the unknown options in the order given, else the library's reason.
    const std::string unknown = DescribeUnknownOptions(argc, argv, NamesOf(app));
    Complain(!unknown.empty() ? unknown
                              : std::string(e.what()) + " (scanhost --help lists the options)");
    return ParseOutcome::kUsageError;
  }
  return SettleOptions(argc, argv, formats, texts, SecretsOf(app, StoreHasPassword(options->store)),
                       options)
             ? ParseOutcome::kScan
             : ParseOutcome::kUsageError;
}
