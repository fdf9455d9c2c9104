// DefineOptions: the options of scanhost with CLI11.
#include "scanhost/options/option_definitions.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "scanhost/modules/known_columns.h"
#include "scanhost/modules/plugin_loader.h"
#include "scanhost/scanhost_version.h"
#include "snmp_query/snmp_scan.h"
#include "util/nearest_name.h"

namespace {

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

// The known columns after the address, in their default order.
std::string KnownColumnOrderText() {
  std::string text;
  for (const KnownColumn& known : kKnownColumns) {
    if (std::string(known.title) == "Address") continue;
    text += (text.empty() ? "" : ", ") + std::string(known.title);
  }
  return text;
}

// --format's names, taken in any letter case; another is refused with the
// names and the nearest one.
CLI::Validator FormatNameCheck(const std::vector<std::string>& names) {
  return CLI::Validator(
      [names](std::string& value) {
        for (const std::string& name : names)
          if (SameName(name, value)) {
            value = name;
            return std::string();
          }
        std::string list;
        for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
        const std::string nearest = NearestName(value, names);
        return value + " is no format (" + list + ")" +
               (nearest.empty() ? "" : "; did you mean " + nearest + "?");
      },
      "", "format name");
}

// The modules' variables as the help lists them: "A, B and C".
std::string SettingVariableList() {
  std::string list;
  for (size_t i = 0; i < kSettingVariableCount; ++i)
    list += std::string(i == 0                           ? ""
                        : i + 1 == kSettingVariableCount ? " and "
                                                         : ", ") +
            kSettingVariables[i].name;
  return list;
}

// The help of each SNMP option, in the order of the modules' variables.
struct SnmpOptionHelp {
  SettingVariable setting;
  const char* help;
  const char* shown;  // the value, as the help names it
};
const SnmpOptionHelp kSnmpOptionHelp[] = {
    {SettingVariable::Community,
     "SNMP community of the SNMP columns (1 to 255 bytes;\n"
     "default: the modules' own, varnek).",
     "NAME"},
    {SettingVariable::Wait,
     "Seconds the SNMP columns wait for each reply, more than 0 and at most 60.\n"
     "Default: $WAIT, with $RETRIES retries, an answer to any request counting;\n"
     "only one of the two given, the other stays scanhost's (--options and -v\n"
     "show the pair settled).",
     "SECONDS"},
    {SettingVariable::Retries,
     "Times the SNMP columns send the request again after a wait without a\n"
     "reply, 0 to 10 (default: $RETRIES, every $WAIT s; see --snmp-wait).",
     "N"},
    {SettingVariable::Version, "SNMP version of the SNMP columns: 1 (default), 2c or 3.", "1|2c|3"},
    {SettingVariable::User, "SNMPv3 user name (1 to 32 bytes). Alone: noAuthNoPriv.", "NAME"},
    {SettingVariable::AuthProtocol,
     "SNMPv3 authentication: MD5, SHA, SHA-224, SHA-256, SHA-384 or SHA-512\n"
     "(authNoPriv; needs the authentication password).",
     "PROTOCOL"},
    {SettingVariable::AuthPassword,
     "SNMPv3 authentication password, at least 8 characters. Better given as\n"
     "$VARIABLE in the environment, out of the process list.",
     "TEXT"},
    {SettingVariable::PrivProtocol,
     "SNMPv3 privacy: DES, AES (AES-128), AES-192 or AES-256 (authPriv; needs\n"
     "authentication and the privacy password).",
     "PROTOCOL"},
    {SettingVariable::PrivPassword, "SNMPv3 privacy password, at least 8 characters; or $VARIABLE.",
     "TEXT"},
    {SettingVariable::Port,
     "UDP port of the agents that the SNMP columns ask, 1 to 65535 (default:\n"
     "the modules' own, 161).",
     "PORT"},
};

// A row's help, with $VARIABLE standing for its variable's name and $WAIT
// and $RETRIES for scanhost's own schedule.
std::string HelpOf(const SnmpOptionHelp& row) {
  std::string help = row.help;
  const std::pair<std::string, std::string> words[] = {{"$VARIABLE", SettingRow(row.setting).name},
                                                       {"$WAIT", kScanhostSnmpWait},
                                                       {"$RETRIES", kScanhostSnmpRetries}};
  for (const auto& [word, value] : words)
    for (size_t at = help.find(word); at != std::string::npos;
         at = help.find(word, at + value.size()))
      help.replace(at, word.size(), value);
  return help;
}

}  // namespace

void DefineOptions(CLI::App& app, const FormatNames& formats, HostOptions* options,
                   OptionTexts* texts) {
  app.set_version_flag("-V,--version", std::string("scanhost ") + kScanhostVersion);
  app.add_option("targets", texts->targets,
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
  app.add_option("--exclude", texts->excluded,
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
      ->allow_extra_args(false)
      ->option_text("FILE");
  app.add_option("--plugin-dir", options->pluginDirs,
                 "Load every *.so module of this folder (repeatable).")
      ->allow_extra_args(false)
      ->check(CLI::ExistingDirectory)
      ->option_text("DIR");
  app.add_flag("--list-plugins", options->listPlugins,
               "Print each plug-in's file, column name and description, one line each;\n"
               "with -v the whole record: author, web page and level too.");
  app.add_option("--options", options->optionsOf,
                 "Show the options of the plug-in with this column name (or file name).")
      ->option_text("COLUMN");
  app.add_option("-t,--threads", options->threads,
                 "Worker threads at most, 1 to 65536 (default: one per Scan call running at\n"
                 "once, as far as the open-file limit, the thread limits and a quarter of the\n"
                 "free memory allow; calls that return quickly share a few threads).")
      ->check(CLI::Range(size_t{1}, size_t{65536}))
      ->option_text("N");
  app.add_option("--text-size", options->textSize,
                 "Size in bytes of each call's column text buffer, 1 to 65536 (default 1024).")
      ->check(CLI::Range(1, 65536))
      ->option_text("BYTES");
  texts->format =
      app.add_option("-f,--format", options->format,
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
          ->transform(FormatNameCheck(formats.names))
          ->option_text("FORMAT");
  app.add_option("--title", options->title,
                 "The html page's heading and title (default: scanhost report); the other\n"
                 "formats ignore it.")
      ->option_text("TEXT");
  app.add_flag("--csv-safe", options->csvSafe,
               "In csv, start a cell that begins with =, +, -, @, a tab or a carriage\n"
               "return with ', so that spreadsheets do not run it as a formula (the\n"
               "text then differs from what the plug-in wrote).");
  app.add_option("--max-width", texts->maxWidth,
                 "Cut table cells wider than this, 0 to 65536, ending them in ...\n"
                 "(default 0: on a terminal the table fits its width by cutting the widest\n"
                 "columns; in a file or pipe nothing is cut).")
      ->check(CLI::Range(int64_t{0}, int64_t{65536}))
      ->option_text("N");
  app.add_option("-o,--output", texts->outputs,
                 "Write the results to this file instead of standard output; repeatable,\n"
                 "one format per file, chosen by the extension: " +
                     formats.extensionsText + " (other names: --format); - is standard output.")
      ->allow_extra_args(false)
      ->option_text("FILE");
  app.add_option("--compare", options->compareWith,
                 "Compare with an earlier scan's JSON, JSON Lines or CSV file: rows\n"
                 "marked new, gone, changed (with the changed cells) or moved (the\n"
                 "hardware address was at another address), and a closing line such\n"
                 "as '3 new, 1 gone, 2 changed, 0 moved'. Exit status 3 when any differ.\n"
                 "--compare last compares with each address's last observation in --store,\n"
                 "whichever scan, site or shard made it.")
      ->allow_extra_args(false)
      ->option_text("OLD");
  app.add_option("--store", options->store,
                 "Record the scan in this store: a PostgreSQL database, as a\n"
                 "postgresql:// URI or a libpq connection string ('host=/run/pg\n"
                 "dbname=scans'), which many scanners write at once, or else the path of\n"
                 "an SQLite file (created when missing). The tables are created on first\n"
                 "use; each scan records its command, targets, site and shard, and each\n"
                 "address its discovery state and every column's cell (a run of addresses\n"
                 "where nothing answered costs one row).")
      ->allow_extra_args(false)
      ->option_text("TARGET");
  app.add_option("--site", options->site, "Record the scan in --store under this site's name.")
      ->option_text("NAME");
  app.add_option("--history", options->history,
                 "Print from --store when this address or hardware address was first and\n"
                 "last seen and each change in between (addresses of a hardware address,\n"
                 "SysName and SysDescr changes, restarts seen as the uptime going back);\n"
                 "--format json gives it as JSON. Nothing is scanned.")
      ->option_text("ADDRESS|MAC");
  app.add_option("--shard", options->shardText,
                 "Scan only the K-th of N parts of the targets (1 <= K <= N <= 65536):\n"
                 "the address at position i of the sorted addresses, after --exclude, is\n"
                 "in part (i mod N) + 1, so N scanners given 1/N to N/N share a range,\n"
                 "each address scanned once. Recorded in --store.")
      ->option_text("K/N");
  app.add_flag("-a,--all", options->all,
               "List every address. By default an address is listed only when a plug-in\n"
               "column answered: a text other than empty or " +
                   std::string(kTimeOutText) + ".");
  app.add_option("--only", options->only,
                 "List only addresses whose column of this name answered (a text other\n"
                 "than empty or " +
                     std::string(kTimeOutText) +
                     "; --only 'ARP MAC' lists the hosts that answered\n"
                     "ARP). With --compare, --only changed (or new,gone,changed,moved)\n"
                     "lists only the rows marked so.")
      ->option_text("COLUMN");
  app.add_option("--columns", options->columns,
                 "Show these columns, in this order (names separated by commas, e.g.\n"
                 "'Name,ARP MAC'); the others are not scanned. Default, of those there:\n" +
                     KnownColumnOrderText() +
                     ", then other plug-ins' columns by name. Vendor\n"
                     "(with ARP MAC) is the organisation registered with the IEEE for the\n"
                     "hardware address's prefix, else (locally administered) or\n"
                     "(unregistered).\n"
                     "Maker (with SysObjectID) is the organisation IANA lists for the\n"
                     "enterprise number in the SysObjectID (1.3.6.1.4.1.N), and N.")
      ->option_text("LIST");
  app.add_option("--vendor-file", options->vendorFiles,
                 "Read the IEEE registry of hardware address prefixes for the Vendor\n"
                 "column from this file, in the layout of the registry's oui.txt, mam.txt\n"
                 "and oui36.txt (repeatable; default: those three in /usr/share/ieee-data,\n"
                 "from Debian's ieee-data package; -v says when they are missing).")
      ->allow_extra_args(false)
      ->option_text("FILE");
  app.add_option("--enterprise-file", options->enterpriseFile,
                 "Read IANA's registry of private enterprise numbers for the Maker column\n"
                 "from this file (lines of a number and the organisation; default:\n"
                 "/usr/share/wireshark/enterprises.tsv, from Debian's libwireshark-data\n"
                 "package; -v says when it is missing).")
      ->option_text("FILE");
  app.add_flag("-n,--no-names", options->noNames,
               "No Name column: do not look up the addresses' names (the Name column\n"
               "shows each address's primary name from the system resolver, its hosts\n"
               "file or reverse DNS).");
  app.add_flag("-q,--quiet", options->quiet, "No progress line on standard error.");
  app.add_flag("-v,--verbose", options->verbose,
               "On standard error: the modules loaded, what discovery found and how it\n"
               "asked, and after the scan each column's answers, calls and time.");
  app.add_flag("--allow-large", options->allowLarge, "Allow scans of more than 65536 addresses.");
  app.add_option("--rate", options->rate,
                 "Begin at most N addresses per second (each address's calls start\n"
                 "together), for networks and agents that drop bursts (default: no bound\n"
                 "beyond the built-in pacing); discovery begins at most N addresses a\n"
                 "second (the second asks of the silent ones follow at the same pace).")
      ->check(Between(0.001, 1e6))
      ->option_text("N");
  app.add_flag("--no-discovery", options->noDiscovery,
               "(also -Pn) No host discovery: call the modules for every address, as if\n"
               "every one were up; the Ping column stays blank.");
  app.add_option("-e,--interface", options->device,
                 "Discover hosts through this interface only: ARP on its subnets, and the\n"
                 "ICMP and TCP probes sent from it (default: as the routes choose).")
      ->option_text("IFACE");
  for (const SnmpOptionHelp& row : kSnmpOptionHelp) {
    std::optional<std::string>& into = options->snmp[row.setting];
    app.add_option_function<std::string>(
           SettingRow(row.setting).option, [&into](const std::string& text) { into = text; },
           HelpOf(row))
        ->option_text(row.shown);
  }
  app.footer("Plug-ins: by default every *.so module in " + DefaultPluginDirectory() +
             "\n(the folder `plugins` beside the program, else ../lib/scanhost/plugins from it).\n"
             "Each module exports Info, Options, Init, Scan and Finalize; Info gets a record\n"
             "with HostLevel " +
             std::to_string(kHostLevel) +
             ".\n\n"
             "Discovery: before the modules are called, scanhost finds which addresses\n"
             "are up, and only those get the module calls (and a row, unless --all).\n"
             "On a subnet of this machine's interfaces it sends ARP requests; elsewhere\n"
             "an ICMP echo request and TCP SYNs to ports 443, 80, 22 and 445 (any answer,\n"
             "a RST included, means up), at most 50000 addresses a second (or --rate),\n"
             "and once more (the echo, a SYN to 443) to each one still silent up to\n"
             "0.5 s after its first probe, beside the later addresses' first probes;\n"
             "then waits up to 1 s for late answers. Without raw-socket rights (CAP_NET_RAW) "
             "ARP goes through the\n"
             "kernel's neighbour table, ICMP through a ping socket\n"
             "(net.ipv4.ping_group_range) and TCP through connect(); -v says so. The Ping\n"
             "column shows the answer's round trip (12 ms, <1 ms). -Pn turns this off.\n\n"
             "Ctrl-C, SIGTERM or SIGHUP stops the scan at once: the rows finished so far\n"
             "are printed, calls still running are abandoned. A module that crashes is\n"
             "named with the address it was scanning, and scanhost ends with that signal;\n"
             "one that calls exit is named too (exit status 1). An output that cannot be\n"
             "written stops the scan at its first failed write.\n" +
             "The SNMP settings reach the SNMP modules as " + SettingVariableList() +
             " in the environment, read at Init; any of them" +
             "\nmay be set there instead of on the command line. With -v, each SNMPv3\n"
             "Report (unknown user, wrong digest, ...) is told on standard error.\n"
             "Exit status: 0 done, 1 a plug-in could not be loaded or started, a call\n"
             "lacked a local resource (descriptor, thread, memory) or a run-time error,\n"
             "2 bad usage (an unreadable --compare file too), 3 --compare found\n"
             "differences, 130 interrupted (143 by SIGTERM, 129 by SIGHUP).");
}
