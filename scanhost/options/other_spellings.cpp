// Other tools' spellings: nmap's two taken as ours, and the habits of nmap,
// fping, arp-scan and net-snmp answered, all at once, with the scanhost
// command line that does what they meant.
#include "scanhost/options/other_spellings.h"

#include <algorithm>

#include "scanhost/options/option_name.h"
#include "scanhost/options/shell_quoting.h"
#include "snmp_query/setting_variables.h"
#include "snmp_query/snmp_security.h"

namespace {

struct Spelling {
  const char* given;
  const char* ours;
};
const Spelling kSpellings[] = {
    {"-iL", "--input-list"},
    {"-Pn", "--no-discovery"},
    {"--excludefile", "--exclude-file"},
};

// What makes an argument the habit: beside the spelling itself, the value
// that follows it, joined (-v2c, -T4, --timeout=2) or as the next argument.
enum class Follows {
  Nothing,       // the spelling alone
  Anything,      // any value, or none
  Version,       // 1, 2c or 3: net-snmp's -v, where ours is --verbose
  Ports,         // digits, commas and dashes: nmap's -p, where ours is --plugin
  AuthProtocol,  // MD5, SHA...: net-snmp's -a, where ours is --all
  Count,         // digits: fping's -c
};

// The tool whose flag it is: the same letter means another thing in another
// tool (-c: fping's count, the SNMP tools' community).
enum class Tool { Nmap, Fping, ArpScan, NetSnmp };

// What scanhost does instead, for the command line it offers.
enum class Carry {
  Nothing,  // no such thing in scanhost: left out
  Value,    // `ours` with the habit's value
  Flag,     // `ours` alone (several arguments, separated by spaces)
  Target,   // the value is a target
};

struct Habit {
  const char* given;
  Follows follows;
  Tool tool;
  const char* answer;  // after "GIVEN: "
  // Most habits have no counterpart: their rows end at the answer.
  Carry carry = Carry::Nothing;
  const char* ours = nullptr;  // the option of Carry::Value and Carry::Flag
};
const Habit kHabits[] = {
    // nmap
    {"-oX", Follows::Anything, Tool::Nmap,
     "scanhost writes no XML; -o FILE.json (or .jsonl, .csv, .html, "
     ".txt) writes the format its extension names"},
    {"-oN", Follows::Anything, Tool::Nmap, "write the table to a file with -o FILE.txt"},
    {"-oG", Follows::Anything, Tool::Nmap,
     "no grepable output; -o FILE.csv or -o FILE.jsonl writes one line per address"},
    {"-oA", Follows::Anything, Tool::Nmap,
     "repeat -o, one file per format: -o scan.txt -o scan.csv -o scan.json"},
    {"-oS", Follows::Anything, Tool::Nmap, "no such output; -o FILE.txt writes the table"},
    {"-6", Follows::Nothing, Tool::Nmap,
     "IPv4 only: the modules' interface carries IPv4 addresses only"},
    {"-p", Follows::Ports, Tool::Nmap,
     "scanhost scans no port list; --snmp-port PORT sets the port the SNMP columns ask "
     "(scanhost's -p is --plugin)"},
    {"-sn", Follows::Nothing, Tool::Nmap,
     "discovery alone is --columns Ping: every host that answered, with its round trip",
     Carry::Flag, "--columns Ping"},
    {"-sL", Follows::Nothing, Tool::Nmap,
     "to list the targets with their names and send them nothing: -Pn --all --columns Name",
     Carry::Flag, "-Pn --all --columns Name"},
    {"-sU", Follows::Nothing, Tool::Nmap,
     "the SNMP columns ask every host that is up over UDP; --snmp-port PORT sets the port"},
    {"-T", Follows::Anything, Tool::Nmap,
     "no timing templates: every call runs at once by default; --rate N bounds the pace, "
     "--snmp-wait and --snmp-retries the SNMP columns' waits"},
    {"-PR", Follows::Nothing, Tool::Nmap,
     "discovery asks by ARP on this machine's subnets already; -e IFACE picks the interface"},
    {"-P", Follows::Anything, Tool::Nmap,
     "discovery picks its probes by itself (scanhost --help says which); -Pn turns it off"},
    {"--max-rate", Follows::Anything, Tool::Nmap, "--rate N begins at most N addresses a second",
     Carry::Value, "--rate"},
    {"--min-rate", Follows::Anything, Tool::Nmap,
     "scanhost goes as fast as the machine allows by default; --rate N sets an upper bound"},
    {"--timeout", Follows::Anything, Tool::Nmap,
     "--snmp-wait SECONDS sets the SNMP columns' wait for each reply", Carry::Value, "--snmp-wait"},
    // fping and arp-scan
    {"-g", Follows::Anything, Tool::Fping,
     "give the range as a target: 198.18.0.0/24 or 198.18.0.1-198.18.0.20 (rows show only "
     "the hosts that answered, as with fping -a; scanhost's -a lists every address)",
     Carry::Target, nullptr},
    {"-c", Follows::Count, Tool::Fping,
     "fping's count of pings: discovery asks each address twice by itself"},
    {"-I", Follows::Anything, Tool::ArpScan,
     "-e IFACE (--interface) picks the interface of discovery", Carry::Value, "-e"},
    {"--localnet", Follows::Nothing, Tool::ArpScan,
     "give the subnet as a target (198.18.0.0/24); discovery asks it by ARP"},
    // net-snmp
    {"-v", Follows::Version, Tool::NetSnmp,
     "--snmp-version 1, 2c or 3 sets the SNMP version (scanhost's -v is --verbose)", Carry::Value,
     "--snmp-version"},
    {"-c", Follows::Anything, Tool::NetSnmp,
     "the SNMP tools' community: --community NAME, or better PROBE_SNMP_COMMUNITY in the "
     "environment",
     Carry::Value, "--community"},
    {"-r", Follows::Anything, Tool::NetSnmp,
     "--snmp-retries N sets how often the SNMP columns send again", Carry::Value, "--snmp-retries"},
    {"-u", Follows::Anything, Tool::NetSnmp,
     "--snmp-user NAME sets the SNMPv3 user (with --snmp-version 3)", Carry::Value, "--snmp-user"},
    {"-l", Follows::Anything, Tool::NetSnmp,
     "the security level follows from what is given: --snmp-user alone is noAuthNoPriv, "
     "with --snmp-auth-protocol authNoPriv, with --snmp-priv-protocol too authPriv"},
    {"-a", Follows::AuthProtocol, Tool::NetSnmp,
     "--snmp-auth-protocol PROTOCOL sets SNMPv3 authentication (scanhost's -a is --all)",
     Carry::Value, "--snmp-auth-protocol"},
    {"-A", Follows::Anything, Tool::NetSnmp,
     "--snmp-auth-password, or better PROBE_SNMP_AUTH_PASSWORD in the environment", Carry::Value,
     "--snmp-auth-password"},
    {"-x", Follows::Anything, Tool::NetSnmp, "--snmp-priv-protocol PROTOCOL sets SNMPv3 privacy",
     Carry::Value, "--snmp-priv-protocol"},
    {"-X", Follows::Anything, Tool::NetSnmp,
     "--snmp-priv-password, or better PROBE_SNMP_PRIV_PASSWORD in the environment", Carry::Value,
     "--snmp-priv-password"},
};

SettingText TextOf(const char* text) {
  size_t length = 0;
  while (text[length] != '\0') ++length;
  return SettingText{true, text, length};
}

// Whether the modules' own parser takes `value` for the version, or for an
// authentication protocol.
bool IsSnmpVersion(const std::string& value) {
  SnmpVersion version = SnmpVersion::V1;
  return ParseSnmpVersion(TextOf(value.c_str()), version);
}
bool IsAuthProtocol(const std::string& value) {
  SnmpSecurity security = kDefaultSnmpSecurity;
  const SettingText unset{false, nullptr, 0};
  return ParseSnmpSecurity(
             {TextOf("3"), TextOf("user"), TextOf(value.c_str()), TextOf("password"), unset, unset},
             security) == SecurityProblem::None;
}

bool IsPortList(const std::string& value) {
  return !value.empty() && value[0] >= '0' && value[0] <= '9' &&
         value.find_first_not_of("0123456789,-") == std::string::npos;
}

bool ValueFits(Follows follows, const std::string& value) {
  switch (follows) {
    case Follows::Nothing:
      return false;
    case Follows::Anything:
      return true;
    case Follows::Version:
      return !value.empty() && IsSnmpVersion(value);
    case Follows::Ports:
      return IsPortList(value);
    case Follows::AuthProtocol:
      return !value.empty() && IsAuthProtocol(value);
    case Follows::Count:
      return !value.empty() && value.find_first_not_of("0123456789") == std::string::npos;
  }
  return false;
}

// One habit met on the command line: the rows it may be (one letter, several
// tools), its value, and whether that was the next argument.
struct Met {
  int at;  // its place in argv
  std::vector<const Habit*> rows;
  std::string value;
  bool tookNext = false;
  const Habit* chosen = nullptr;
};

// Whether `argument` (with `next`, the argument after it, or null) is
// `habit`, and its value. The last argument is the target, as in
// `snmpget ... -X AGENT`, unless the habit needs a value of its form.
bool Matches(const Habit& habit, const std::string& argument, const char* next, bool nextIsLast,
             Met* met) {
  const std::string given = habit.given;
  if (argument == given) {
    if (habit.follows == Follows::Nothing) return true;
    // A value that looks like an option is the next option, but for a
    // habit that needs a value of its form.
    const bool value =
        next != nullptr && ((next[0] != '-' && (!nextIsLast || habit.carry == Carry::Target)) ||
                            habit.follows != Follows::Anything);
    if (value && ValueFits(habit.follows, next)) {
      met->value = next;
      met->tookNext = true;
      return true;
    }
    return habit.follows == Follows::Anything;
  }
  if (habit.follows == Follows::Nothing || argument.compare(0, given.size(), given) != 0)
    return false;
  // Joined: -v2c, -T4; a long spelling takes its value after '='.
  const bool longSpelling = given.compare(0, 2, "--") == 0;
  std::string value = argument.substr(given.size());
  if (longSpelling) {
    if (value[0] != '=') return false;
    value.erase(0, 1);
  }
  if (!ValueFits(habit.follows, value)) return false;
  met->value = value;
  return true;
}

bool Listed(const std::vector<std::string>& names, const std::string& name) {
  for (const std::string& each : names)
    if (each == name) return true;
  return false;
}

// Our own option that takes a value in the next argument: its name then.
bool TakesNextValue(const OptionNames& names, const std::string& argument) {
  if (argument.size() < 2 || argument[0] != '-') return false;
  bool joined = false;
  const std::string bare = BareOptionName(argument, &joined);
  if (joined || !Listed(names.takesValue, bare)) return false;
  return argument[1] == '-' ? Listed(names.longNames, bare) : Listed(names.shortNames, bare);
}

bool IsSecretOption(const SecretOptions& secrets, const std::string& argument, bool* joined) {
  if (argument.size() < 2 || argument[0] != '-') return false;
  const std::string bare = BareOptionName(argument, joined);
  return argument[1] == '-' ? Listed(secrets.longNames, bare) : Listed(secrets.shortNames, bare);
}

// The variable that gives the setting of `option` (--community:
// PROBE_SNMP_COMMUNITY) when its value is secret; null otherwise.
const char* SecretVariableOf(const std::string& option) {
  for (const SettingVariableRow& row : kSettingVariables)
    if (row.secret && option == row.option) return row.name;
  return nullptr;
}

// Picks each habit's tool: a letter that several tools use is read as the
// tool of the others given with it (-c with -v2c: the SNMP tools'), else as
// the first whose value fits (-c 3: fping's count).
void ChooseTools(std::vector<Met>* met, bool snmpOptions) {
  std::vector<Tool> context;
  if (snmpOptions) context.push_back(Tool::NetSnmp);
  for (const Met& each : *met)
    if (each.rows.size() == 1) context.push_back(each.rows[0]->tool);
  for (Met& each : *met) {
    each.chosen = each.rows[0];
    for (const Habit* row : each.rows)
      if (std::find(context.begin(), context.end(), row->tool) != context.end()) {
        each.chosen = row;
        break;
      }
  }
}

// The scanhost command line that does what the habits meant: each habit
// replaced by scanhost's option, the other arguments kept; secrets never
// written, their variables named instead. "" when no habit gave it anything.
std::string OfferedCommand(int argc, char** argv, const std::vector<Met>& met,
                           const SecretOptions& secrets) {
  std::string command = "scanhost";
  bool carried = false;  // some habit's meaning is in the command
  std::vector<std::string> targets;
  std::vector<std::string> variables;
  const auto keepSecret = [&](const char* variable) {
    if (std::find(variables.begin(), variables.end(), variable) == variables.end())
      variables.push_back(variable);
  };
  size_t next = 0;
  for (int i = 1; i < argc; ++i) {
    if (next < met.size() && met[next].at == i) {
      const Met& each = met[next++];
      const Habit& habit = *each.chosen;
      if (each.tookNext) ++i;
      switch (habit.carry) {
        case Carry::Nothing:
          break;
        case Carry::Flag:
          command += std::string(" ") + habit.ours;
          carried = true;
          break;
        case Carry::Target:
          if (!each.value.empty()) targets.push_back(ShellQuoted(each.value));
          carried = carried || !each.value.empty();
          break;
        case Carry::Value:
          if (each.value.empty()) break;
          carried = true;
          if (const char* variable = SecretVariableOf(habit.ours)) {
            keepSecret(variable);
            break;
          }
          command += std::string(" ") + habit.ours + " " + ShellQuoted(each.value);
          break;
      }
      continue;
    }
    const std::string argument = argv[i];
    bool joined = false;
    if (IsSecretOption(secrets, argument, &joined)) {
      bool ignored = false;
      const std::string bare = BareOptionName(argument, &ignored);
      for (const SettingVariableRow& row : kSettingVariables)
        if (row.secret && (std::string(row.option) == "--" + bare)) keepSecret(row.name);
      if (!joined) ++i;
      continue;
    }
    command += " " + ShellQuoted(argument);
  }
  if (!carried) return "";
  for (const std::string& target : targets) command += " " + target;
  if (variables.empty()) return command;
  std::string names;
  for (size_t i = 0; i < variables.size(); ++i)
    names += (i == 0 ? "" : i + 1 == variables.size() ? " and " : ", ") + variables[i];
  return command + ", with " + names + " set in the environment";
}

}  // namespace

bool IsOtherSpelling(const std::string& argument) {
  for (const Spelling& spelling : kSpellings)
    if (argument == spelling.given) return true;
  return false;
}

bool RespellArguments(int argc, char** argv, const OptionNames& names, const SecretOptions& secrets,
                      std::vector<std::string>* arguments, std::string* refusal) {
  std::vector<Met> met;
  std::vector<int> bareAll;  // our -a (--all) alone, unless net-snmp's flags surround it
  bool snmpOptions = false;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--") {
      for (; i < argc; ++i) arguments->push_back(argv[i]);
      break;
    }
    std::string ours = argument;
    for (const Spelling& spelling : kSpellings)
      if (argument == spelling.given) ours = spelling.ours;
    if (ours == argument) {
      Met each{i, {}, "", false, nullptr};
      for (const Habit& habit : kHabits) {
        Met tried{i, {}, "", false, nullptr};
        if (!Matches(habit, argument, i + 1 < argc ? argv[i + 1] : nullptr, i + 2 == argc, &tried))
          continue;
        // The reading that takes the next argument as its value wins.
        if (!each.rows.empty() && tried.tookNext != each.tookNext) {
          if (!tried.tookNext) continue;
          each.rows.clear();
        }
        each.rows.push_back(&habit);
        each.value = tried.value;
        each.tookNext = tried.tookNext;
      }
      if (!each.rows.empty()) {
        if (each.tookNext) ++i;
        met.push_back(each);
        continue;
      }
    }
    if (argument == "-a") bareAll.push_back(i);
    snmpOptions = snmpOptions || argument.compare(0, 7, "--snmp-") == 0 ||
                  argument.compare(0, 11, "--community") == 0;
    arguments->push_back(ours);
    // Our option's value is a value whatever it looks like (a password that
    // starts with -A): joined to its option, the parser takes it so.
    if (TakesNextValue(names, argument) && i + 1 < argc) {
      const std::string value = argv[++i];
      if (value.size() > 1 && value[0] == '-')
        arguments->back() += (argument[1] == '-' ? "=" : "") + value;
      else
        arguments->push_back(value);
    }
  }
  if (met.empty()) return true;
  ChooseTools(&met, snmpOptions);
  // Among net-snmp's flags, a bare -a is its authentication protocol too.
  const bool netSnmp = std::any_of(
      met.begin(), met.end(), [](const Met& each) { return each.chosen->tool == Tool::NetSnmp; });
  for (const int at : netSnmp ? bareAll : std::vector<int>{}) {
    for (const Habit& habit : kHabits)
      if (habit.follows == Follows::AuthProtocol) {
        met.push_back(Met{at, {&habit}, "", false, &habit});
        break;
      }
  }
  std::sort(met.begin(), met.end(), [](const Met& a, const Met& b) { return a.at < b.at; });
  // Each flag alone in the answers: a value joined to it may be a password.
  std::string answers;
  for (const Met& each : met)
    answers += (answers.empty() ? "" : "; ") + std::string(each.chosen->given) + ": " +
               each.chosen->answer;
  *refusal = answers;
  const std::string offered = OfferedCommand(argc, argv, met, secrets);
  if (!offered.empty()) *refusal += "; in scanhost: " + offered;
  return false;
}

std::vector<std::string> HabitAnswers() {
  std::vector<std::string> answers;
  for (const Habit& habit : kHabits)
    answers.push_back(std::string(habit.given) + ": " + habit.answer);
  return answers;
}

std::vector<std::string> HabitReplacements() {
  std::vector<std::string> replacements;
  for (const Habit& habit : kHabits)
    if (habit.ours != nullptr) replacements.push_back(habit.ours);
  return replacements;
}
