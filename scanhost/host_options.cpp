// ParseHostOptions with CLI11.
#include "scanhost/host_options.h"

#include <CLI/CLI.hpp>

#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>

#include "scanhost/modules/known_columns.h"
#include "scanhost/nearest_name.h"
#include "scanhost/plugin_loader.h"
#include "scanhost/scan_scheduler.h"
#include "scanhost/target_list.h"
#include "snmp_query/snmp_security.h"
#include "snmp_query/snmp_settings.h"

#ifndef SCANHOST_VERSION
#define SCANHOST_VERSION "0"
#endif

namespace {

// The known columns after the address, in their default order, in lines
// that fit the help's width.
std::string KnownColumnOrderText() {
  std::string text;
  size_t lineStart = 0;
  for (const KnownColumn& known : kKnownColumns) {
    if (std::string(known.title) == "Address") continue;
    const std::string piece = text.empty() ? known.title : std::string(", ") + known.title;
    if (text.size() + piece.size() - lineStart > 72) {
      text += ",\n";
      lineStart = text.size();
      text += known.title;
    } else {
      text += piece;
    }
  }
  return text;
}

// The option that `given` most likely meant, or "" when none is close.
std::string NearestOption(const CLI::App& app, const std::string& given) {
  std::vector<std::string> names;
  for (const CLI::Option* option : app.get_options())
    for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
  return NearestName(given.substr(0, given.find('=')), names);
}

// What nmap's users type and what scanhost says to each: one line that
// points to what it does instead.
struct NmapHabit {
  const char* given;
  const char* answer;
};
const NmapHabit kNmapHabits[] = {
    {"-oX", "-oX: scanhost writes no XML; -o FILE.json (or .jsonl, .csv, .html, .txt) "
            "writes the format its extension names"},
    {"-oN", "-oN: write the table to a file with -o FILE.txt"},
    {"-oG", "-oG: no grepable output; -o FILE.csv or -o FILE.jsonl writes one line per address"},
    {"-oA", "-oA: repeat -o, one file per format: -o scan.txt -o scan.csv -o scan.json"},
    {"-oS", "-oS: no such output; -o FILE.txt writes the table"},
    {"-6", "-6: IPv4 only: the modules' interface carries IPv4 addresses only"},
};

// The formats, their names for --format and the extensions that choose them
// for an -o file.
struct FormatName {
  const char* name;
  OutputFormat format;
  const char* extensions[2];
};
const FormatName kFormats[] = {
    {"table", OutputFormat::Table, {".txt", nullptr}},
    {"csv", OutputFormat::Csv, {".csv", nullptr}},
    {"json", OutputFormat::Json, {".json", nullptr}},
    {"jsonl", OutputFormat::Jsonl, {".jsonl", nullptr}},
    {"html", OutputFormat::Html, {".html", ".htm"}},
};

const FormatName* FormatOfFile(const std::string& path) {
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return nullptr;
  std::string extension = path.substr(dot);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const FormatName& format : kFormats)
    for (const char* each : format.extensions)
      if (each != nullptr && extension == each) return &format;
  return nullptr;
}

// A number as a person writes it: 0.001, 1000000, 2.5.
std::string PlainNumber(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6f", value);
  std::string plain = text;
  plain.erase(plain.find_last_not_of('0') + 1);
  if (plain.back() == '.') plain.pop_back();
  return plain;
}

// CLI::Range for fractional bounds, whose message CLI11 would write as
// "0.001000 to 1000000.000000".
CLI::Validator Between(double low, double high) {
  const std::string range = PlainNumber(low) + " to " + PlainNumber(high);
  return CLI::Validator(
      [low, high, range](std::string& input) -> std::string {
        char* end = nullptr;
        const double value = std::strtod(input.c_str(), &end);
        if (input.empty() || *end != '\0' || !std::isfinite(value))
          return input + " is not a number";
        if (value < low || value > high) return "Value " + input + " not in range " + range;
        return "";
      },
      "NUMBER in " + range);
}

// The command line as a shell would take it back: arguments with anything
// but plain characters in single quotes.
std::string QuotedCommand(int argc, char** argv) {
  std::string command;
  for (int i = 0; i < argc; ++i) {
    const std::string argument = argv[i];
    const bool plain = !argument.empty() &&
                       argument.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                  "0123456789-_./,:=@+%") == std::string::npos;
    std::string quoted = "'";
    for (const char c : argument) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    command += (i ? " " : "") + (plain ? argument : quoted + "'");
  }
  return command;
}

bool IsKnownOption(const CLI::App& app, const std::string& given) {
  const std::string bare = given.substr(0, given.find('='));
  for (const CLI::Option* option : app.get_options()) {
    for (const std::string& name : option->get_lnames())
      if (bare == "--" + name) return true;
    for (const std::string& name : option->get_snames())
      if (bare.compare(0, 2, "-" + name) == 0) return true;
  }
  return false;
}

// An option as given, else its variable from the environment.
SettingText OptionOrVariable(const HostOptions::SnmpText& option, const char* variable) {
  if (option.set) return SettingText{true, option.text.c_str(), option.text.size()};
  const char* value = std::getenv(variable);
  if (value == nullptr) return SettingText{false, nullptr, 0};
  return SettingText{true, value, std::strlen(value)};
}

const char* SnmpSecurityProblem(const HostOptions& options) {
  const SecurityTexts texts{OptionOrVariable(options.snmpVersion, kVersionVariable),
                            OptionOrVariable(options.snmpUser, kUserVariable),
                            OptionOrVariable(options.snmpAuthProtocol, kAuthProtocolVariable),
                            OptionOrVariable(options.snmpAuthPassword, kAuthPasswordVariable),
                            OptionOrVariable(options.snmpPrivProtocol, kPrivProtocolVariable),
                            OptionOrVariable(options.snmpPrivPassword, kPrivPasswordVariable)};
  SnmpSecurity security = kDefaultSnmpSecurity;
  const SecurityProblem problem = ParseSnmpSecurity(texts, security);
  const bool v3 = texts.version.set && texts.version.length == 1 && texts.version.text[0] == '3';
  switch (problem) {
    case SecurityProblem::None: return nullptr;
    case SecurityProblem::Version:
      return "--snmp-version (PROBE_SNMP_VERSION): give 1, 2c or 3";
    case SecurityProblem::User:
      return v3 ? "--snmp-user (PROBE_SNMP_USER): SNMPv3 needs a user name of 1 to 32 bytes"
                : "--snmp-user (PROBE_SNMP_USER): only with --snmp-version 3";
    case SecurityProblem::AuthProtocol:
      return v3 ? "--snmp-auth-protocol (PROBE_SNMP_AUTH_PROTOCOL): give MD5, SHA, SHA-224, "
                  "SHA-256, SHA-384 or SHA-512 beside the password"
                : "--snmp-auth-protocol (PROBE_SNMP_AUTH_PROTOCOL): only with --snmp-version 3";
    case SecurityProblem::AuthPassword:
      return v3 ? "--snmp-auth-password (PROBE_SNMP_AUTH_PASSWORD): give 8 to 255 characters "
                  "beside the protocol"
                : "--snmp-auth-password (PROBE_SNMP_AUTH_PASSWORD): only with --snmp-version 3";
    case SecurityProblem::PrivProtocol:
      return v3 ? "--snmp-priv-protocol (PROBE_SNMP_PRIV_PROTOCOL): give DES, AES, AES-192 or "
                  "AES-256 beside the password, with an authentication protocol"
                : "--snmp-priv-protocol (PROBE_SNMP_PRIV_PROTOCOL): only with --snmp-version 3";
    case SecurityProblem::PrivPassword:
      return v3 ? "--snmp-priv-password (PROBE_SNMP_PRIV_PASSWORD): give 8 to 255 characters "
                  "beside the protocol"
                : "--snmp-priv-password (PROBE_SNMP_PRIV_PASSWORD): only with --snmp-version 3";
  }
  return nullptr;
}

}  // namespace

const char* ScanhostVersion() { return SCANHOST_VERSION; }

const char* SnmpSettingsProblem(const HostOptions& options) {
  // Each setting is checked alone, by the rules the modules apply at Init.
  const SettingText unset{false, nullptr, 0};
  const auto given = [](bool set, const std::string& text) {
    return SettingText{set, text.c_str(), text.size()};
  };
  SnmpSettings settings = kDefaultSnmpSettings;
  if (options.communitySet && options.community.empty()) return "--community: the community is empty";
  if (!ParseSnmpSettings(given(options.communitySet, options.community), unset, unset, settings))
    return "--community: the community is longer than 255 bytes";
  if (!ParseSnmpSettings(unset, given(options.snmpWaitSet, options.snmpWait), unset, settings))
    return "--snmp-wait: give seconds above 0 and at most 60, at most 3 decimals (2.5)";
  if (!ParseSnmpSettings(unset, unset, given(options.snmpRetriesSet, options.snmpRetries), settings))
    return "--snmp-retries: give a whole number 0 to 10";
  return SnmpSecurityProblem(options);
}

int ParseHostOptions(int argc, char** argv, HostOptions* options) {
  CLI::App app{
      "scanhost scans IPv4 addresses with column plug-ins: each plug-in module adds one "
      "column, filled for every address by its Scan.",
      "scanhost"};
  app.set_version_flag("-V,--version", "scanhost " SCANHOST_VERSION);
  std::vector<std::string> targets;
  app.add_option("targets", targets,
                 "What to scan: an address (198.18.0.1), a CIDR block (198.18.0.0/28, every\n"
                 "address of the block), a range (198.18.0.1-198.18.0.20 or 198.18.0.1-20)\n"
                 "or a host name (resolved once); several may be given in one argument,\n"
                 "separated by commas. Addresses are four decimal numbers 0 to 255 without\n"
                 "leading zeros; a target ending in a number that is not such an address\n"
                 "(127.1, 0x7f000001, 010.0.0.1) is refused, never looked up as a name.\n"
                 "Repeated addresses are scanned once.");
  app.add_option("--input-list", options->inputLists,
                 "(also -iL) Read targets from this file, - for standard input; separated\n"
                 "by blanks, commas or line ends, # starts a comment (repeatable).")
      ->allow_extra_args(false)
      ->option_text("FILE");
  std::vector<std::string> excluded;
  app.add_option("--exclude", excluded,
                 "Do not scan these targets (comma-separated, repeatable).")
      ->allow_extra_args(false)
      ->option_text("LIST");
  app.add_option("--exclude-file", options->excludeFiles,
                 "Do not scan the targets in this file (as for -iL; repeatable).")
      ->allow_extra_args(false)
      ->option_text("FILE");
  app.add_option("-p,--plugin", options->plugins,
                 "Load this plug-in module (repeatable). With --plugin or --plugin-dir,\n"
                 "the default folder is not searched.")
      ->allow_extra_args(false);
  app.add_option("--plugin-dir", options->pluginDirs,
                 "Load every *.so module of this folder (repeatable).")
      ->allow_extra_args(false)
      ->check(CLI::ExistingDirectory);
  app.add_flag("--list-plugins", options->listPlugins,
               "Print each plug-in's file, name, description, author, web page and level.");
  app.add_option("--options", options->optionsOf,
                 "Show the options of the plug-in with this column name (or file name).");
  app.add_option("-t,--threads", options->threads,
                 "Worker threads at most, 1 to 65536 (default: one per Scan call running at\n"
                 "once, as far as the open-file limit, the thread limits and a quarter of the\n"
                 "free memory allow; calls that return quickly share a few threads).")
      ->check(CLI::Range(size_t{1}, size_t{65536}));
  app.add_option("--text-size", options->textSize,
                 "Size in bytes of each call's column text buffer, 1 to 65536 (default 1024).")
      ->check(CLI::Range(1, 65536));
  std::string format = "table";
  std::vector<std::string> formatNames;
  for (const FormatName& each : kFormats) formatNames.push_back(each.name);
  auto* formatOption = app.add_option("-f,--format", format,
                 "table (aligned, the default; kept until the scan ends), csv (RFC 4180),\n"
                 "json (one object: \"rows\", each with its address, cells and typed\n"
                 "values, then \"scan\": the run's version, command, times, targets and\n"
                 "whether it was interrupted), jsonl (JSON Lines: one row object per\n"
                 "line, then one {\"scan\": ...} line) or html: one\n"
                 "self-contained page (sortable table, grid of the scanned range), its rows\n"
                 "streamed as they come and its grid drawn when the page is opened. csv,\n"
                 "json, jsonl and html are streamed row by row in address order, flushed\n"
                 "per row. Control bytes from the network (C0, DEL, C1): the table always\n"
                 "shows them escaped (\\n, \\t, \\xHH); csv shows them escaped on a terminal\n"
                 "and keeps the exact bytes in a file or pipe; json and jsonl always write\n"
                 "them as JSON escapes (\\u001b), which decode to the exact text; html\n"
                 "shows them escaped as the table does.")
      ->check(CLI::IsMember(formatNames))
      ->option_text("FORMAT");
  app.add_flag("--csv-safe", options->csvSafe,
               "In csv, start a cell that begins with =, +, -, @, a tab or a carriage\n"
               "return with ', so that spreadsheets do not run it as a formula (the\n"
               "text then differs from what the plug-in wrote).");
  int64_t maxWidth = 0;
  app.add_option("--max-width", maxWidth,
                 "Cut table cells wider than this, 0 to 65536, ending them in ...\n"
                 "(default 0: on a terminal the table fits its width by cutting the widest\n"
                 "columns; in a file or pipe nothing is cut).")
      ->check(CLI::Range(int64_t{0}, int64_t{65536}));
  std::vector<std::string> outputs;
  app.add_option("-o,--output", outputs,
                 "Write the results to this file instead of standard output; repeatable,\n"
                 "one format per file, chosen by the extension: .txt (table), .csv, .json,\n"
                 ".jsonl, .html or .htm (other names: --format).")
      ->allow_extra_args(false)
      ->option_text("FILE");
  app.add_flag("-a,--all", options->all,
               "List every address. By default an address is listed only when a plug-in\n"
               "column answered: a text other than empty or TimeOut.");
  app.add_option("--only", options->only,
                 "List only addresses whose column of this name answered (a text other\n"
                 "than empty or TimeOut; --only 'ARP MAC' lists the hosts that answered\n"
                 "ARP).")
      ->option_text("COLUMN");
  app.add_option("--columns", options->columns,
                 "Show these columns, in this order (names separated by commas, e.g.\n"
                 "'Name,ARP MAC'); the others are not scanned. Default, of those there:\n" +
                     KnownColumnOrderText() + ", then other plug-ins' columns by name. Vendor\n"
                 "(with ARP MAC) is the organisation registered with the IEEE for the\n"
                 "hardware address's prefix; blank for locally administered or unknown\n"
                 "prefixes.")
      ->option_text("LIST");
  app.add_option("--vendor-file", options->vendorFiles,
                 "Read the IEEE registry of hardware address prefixes for the Vendor\n"
                 "column from this file, in the layout of the registry's oui.txt, mam.txt\n"
                 "and oui36.txt (repeatable; default: those three in /usr/share/ieee-data,\n"
                 "from Debian's ieee-data package; -v says when they are missing).")
      ->allow_extra_args(false)
      ->option_text("FILE");
  app.add_flag("-n,--no-names", options->noNames,
               "No Name column: do not look up the addresses' names (the Name column\n"
               "shows each address's primary name from the system resolver, its hosts\n"
               "file or reverse DNS).");
  app.add_flag("-q,--quiet", options->quiet, "No progress line on standard error.");
  app.add_flag("-v,--verbose", options->verbose,
               "On standard error: the modules loaded, what discovery found and how it\n"
               "asked, and after the scan each column's answers, calls and time.");
  app.add_flag("--allow-large", options->allowLarge,
               "Allow scans of more than 65536 addresses.");
  app.add_option("--rate", options->rate,
                 "Begin at most N addresses per second (each address's calls start\n"
                 "together), for networks and agents that drop bursts (default: no bound\n"
                 "beyond the built-in pacing); discovery asks at most N addresses a\n"
                 "second.")
      ->check(Between(0.001, 1e6))
      ->option_text("N");
  app.add_flag("--no-discovery", options->noDiscovery,
               "(also -Pn) No host discovery: call the modules for every address, as if\n"
               "every one were up; the Ping column stays blank.");
  app.add_option("-e,--interface", options->device,
                 "Discover hosts through this interface only: ARP on its subnets, and the\n"
                 "ICMP and TCP probes sent from it (default: as the routes choose).")
      ->option_text("IFACE");
  auto* community = app.add_option("--community", options->community,
                                   "SNMP community of the SNMP columns (1 to 255 bytes;\n"
                                   "default: the modules' own, varnek).")
                        ->option_text("NAME");
  auto* snmpWait = app.add_option("--snmp-wait", options->snmpWait,
                 "Seconds the SNMP columns wait for each reply, more than 0 and at most 60\n"
                 "(default: the modules' own, 10).")
      ->option_text("SECONDS");
  auto* snmpRetries = app.add_option("--snmp-retries", options->snmpRetries,
                 "Times the SNMP columns send the request again after a wait without a\n"
                 "reply, 0 to 10 (default: the modules' own, 0).")
      ->option_text("N");
  const auto snmpText = [&app](const char* name, HostOptions::SnmpText& into, const char* help,
                               const char* shown) {
    app.add_option_function<std::string>(
           name,
           [&into](const std::string& text) {
             into.set = true;
             into.text = text;
           },
           help)
        ->option_text(shown);
  };
  snmpText("--snmp-version", options->snmpVersion,
           "SNMP version of the SNMP columns: 1 (default), 2c or 3.", "1|2c|3");
  snmpText("--snmp-user", options->snmpUser,
           "SNMPv3 user name (1 to 32 bytes). Alone: noAuthNoPriv.", "NAME");
  snmpText("--snmp-auth-protocol", options->snmpAuthProtocol,
           "SNMPv3 authentication: MD5, SHA, SHA-224, SHA-256, SHA-384 or SHA-512\n"
           "(authNoPriv; needs the authentication password).",
           "PROTOCOL");
  snmpText("--snmp-auth-password", options->snmpAuthPassword,
           "SNMPv3 authentication password, at least 8 characters. Better given as\n"
           "PROBE_SNMP_AUTH_PASSWORD in the environment, out of the process list.",
           "TEXT");
  snmpText("--snmp-priv-protocol", options->snmpPrivProtocol,
           "SNMPv3 privacy: DES, AES (AES-128), AES-192 or AES-256 (authPriv; needs\n"
           "authentication and the privacy password).",
           "PROTOCOL");
  snmpText("--snmp-priv-password", options->snmpPrivPassword,
           "SNMPv3 privacy password, at least 8 characters; or PROBE_SNMP_PRIV_PASSWORD.",
           "TEXT");
  app.footer(
      "Plug-ins: by default every *.so module in " + DefaultPluginDirectory() +
      "\n(the folder `plugins` beside the program, else ../lib/scanhost/plugins from it).\n"
      "Each module exports Info, Options, Init, Scan and Finalize; Info gets a record\n"
      "with HostLevel " + std::to_string(kHostLevel) + ".\n\n"
      "Discovery: before the modules are called, scanhost finds which addresses\n"
      "are up, and only those get the module calls (and a row, unless --all).\n"
      "On a subnet of this machine's interfaces it sends ARP requests; elsewhere\n"
      "an ICMP echo request and TCP SYNs to ports 443, 80, 22 and 445 (any answer,\n"
      "a RST included, means up), at most 50000 addresses a second (or --rate),\n"
      "then once more (the echo, a SYN to 443) to those still silent after\n"
      "0.5 s, and waits up to 1 s for late answers. Without raw-socket rights (CAP_NET_RAW) ARP goes through the\n"
      "kernel's neighbour table, ICMP through a ping socket\n"
      "(net.ipv4.ping_group_range) and TCP through connect(); -v says so. The Ping\n"
      "column shows the answer's round trip (12 ms, <1 ms). -Pn turns this off.\n\n"
            "Ctrl-C, SIGTERM or SIGHUP stops the scan at once: the rows finished so far\n"
      "are printed, calls still running are abandoned. A module that crashes is\n"
      "named with the address it was scanning, and scanhost ends with that signal;\n"
      "one that calls exit is named too (exit status 1). An output that cannot be\n"
      "written stops the scan at its first failed write.\n"
      "The SNMP settings reach the SNMP modules as PROBE_SNMP_COMMUNITY,\n"
      "PROBE_SNMP_WAIT, PROBE_SNMP_RETRIES, PROBE_SNMP_VERSION, PROBE_SNMP_USER,\n"
      "PROBE_SNMP_AUTH_PROTOCOL, PROBE_SNMP_AUTH_PASSWORD, PROBE_SNMP_PRIV_PROTOCOL\n"
      "and PROBE_SNMP_PRIV_PASSWORD in the environment, read at Init; any of them\n"
      "may be set there instead of on the command line. With -v, each SNMPv3\n"
      "Report (unknown user, wrong digest, ...) is told on standard error.\n"
      "Exit status: 0 done, 1 a plug-in could not be loaded or started, a call\n"
      "lacked a local resource (descriptor, thread, memory) or a run-time error,\n"
      "2 bad usage, 130 interrupted (143 by SIGTERM, 129 by SIGHUP).");

  // nmap's spelling of the target file option; CLI11 names have one dash
  // and one letter, or two dashes.
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    for (const NmapHabit& habit : kNmapHabits) {
      if (argument != habit.given) continue;
      std::fprintf(stderr, "scanhost: %s\n", habit.answer);
      return kExitUsage;
    }
    arguments.push_back(argument == "-iL"   ? "--input-list"
                        : argument == "-Pn" ? "--no-discovery"
                                            : argument);
    if (argument == "--") {
      for (++i; i < argc; ++i) arguments.push_back(argv[i]);
    }
  }
  std::reverse(arguments.begin(), arguments.end());
  try {
    app.parse(arguments);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    // One line: our guess at a mistyped option, else the library's reason.
    std::string guesses;
    for (int i = 1; i < argc; ++i) {
      const std::string argument = argv[i];
      if (argument == "--") break;
      if (argument.size() < 2 || argument[0] != '-' || argument == "-iL" || argument == "-Pn" ||
          IsKnownOption(app, argument))
        continue;
      const std::string nearest = NearestOption(app, argument);
      if (!nearest.empty())
        guesses += (guesses.empty() ? "unknown option " : " unknown option ") +
                   argument.substr(0, argument.find('=')) + "; did you mean " + nearest + "?";
    }
    if (!guesses.empty())
      std::fprintf(stderr, "scanhost: %s\n", guesses.c_str());
    else
      std::fprintf(stderr, "scanhost: %s (scanhost --help lists the options)\n", e.what());
    return kExitUsage;
  }
  for (const FormatName& each : kFormats)
    if (format == each.name) options->format = each.format;
  options->command = QuotedCommand(argc, argv);
  for (const std::string& path : outputs) {
    const FormatName* named = FormatOfFile(path);
    if (named != nullptr && formatOption->count() > 0 && format != named->name) {
      std::fprintf(stderr, "scanhost: --format %s, but -o %s names %s by its extension; give one or the other\n",
                   format.c_str(), path.c_str(), named->name);
      return kExitUsage;
    }
    options->outputs.push_back({path, named != nullptr ? named->format : options->format});
  }
  options->maxWidth = static_cast<size_t>(maxWidth);
  for (const std::string& each : targets)
    for (std::string& target : SplitTargets(each)) options->targets.push_back(std::move(target));
  for (const std::string& each : excluded)
    for (std::string& target : SplitTargets(each)) options->excluded.push_back(std::move(target));
  options->communitySet = community->count() > 0;
  options->snmpWaitSet = snmpWait->count() > 0;
  options->snmpRetriesSet = snmpRetries->count() > 0;
  const char* snmpProblem = SnmpSettingsProblem(*options);
  if (snmpProblem != nullptr) {
    std::fprintf(stderr, "scanhost: %s\n", snmpProblem);
    return kExitUsage;
  }
  // Lists are read with the targets, after the modules are loaded: an empty
  // one is found there.
  if (options->targets.empty() && options->inputLists.empty() && !options->listPlugins &&
      options->optionsOf.empty()) {
    std::fprintf(stderr, "scanhost: no target given; see scanhost --help\n");
    return kExitUsage;
  }
  return -1;
}
