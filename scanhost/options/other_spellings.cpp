// Other tools' spellings: nmap's two taken as ours, and the habits of nmap,
// fping, arp-scan and net-snmp answered.
#include "scanhost/options/other_spellings.h"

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
};

struct Habit {
  const char* given;
  Follows follows;
  const char* answer;  // after "GIVEN: "
};
const Habit kHabits[] = {
    // nmap
    {"-oX", Follows::Anything,
     "scanhost writes no XML; -o FILE.json (or .jsonl, .csv, .html, "
     ".txt) writes the format its extension names"},
    {"-oN", Follows::Anything, "write the table to a file with -o FILE.txt"},
    {"-oG", Follows::Anything,
     "no grepable output; -o FILE.csv or -o FILE.jsonl writes one line per address"},
    {"-oA", Follows::Anything,
     "repeat -o, one file per format: -o scan.txt -o scan.csv -o scan.json"},
    {"-oS", Follows::Anything, "no such output; -o FILE.txt writes the table"},
    {"-6", Follows::Nothing, "IPv4 only: the modules' interface carries IPv4 addresses only"},
    {"-p", Follows::Ports,
     "scanhost scans no port list; --snmp-port PORT sets the port the SNMP columns ask "
     "(scanhost's -p is --plugin)"},
    {"-sn", Follows::Nothing,
     "discovery alone is --columns Ping: every host that answered, with its round trip"},
    {"-sL", Follows::Nothing,
     "to list the targets with their names and send them nothing: -Pn --all --columns Name"},
    {"-sU", Follows::Nothing,
     "the SNMP columns ask every host that is up over UDP; --snmp-port PORT sets the port"},
    {"-T", Follows::Anything,
     "no timing templates: every call runs at once by default; --rate N bounds the pace, "
     "--snmp-wait and --snmp-retries the SNMP columns' waits"},
    {"-PR", Follows::Nothing,
     "discovery asks by ARP on this machine's subnets already; -e IFACE picks the interface"},
    {"-P", Follows::Anything,
     "discovery picks its probes by itself (scanhost --help says which); -Pn turns it off"},
    {"--max-rate", Follows::Anything, "--rate N begins at most N addresses a second"},
    {"--min-rate", Follows::Anything,
     "scanhost goes as fast as the machine allows by default; --rate N sets an upper bound"},
    {"--timeout", Follows::Anything,
     "--snmp-wait SECONDS sets the SNMP columns' wait for each reply"},
    // fping and arp-scan
    {"-g", Follows::Anything,
     "give the range as a target: 198.18.0.0/24 or 198.18.0.1-198.18.0.20 (rows show only "
     "the hosts that answered, as with fping -a; scanhost's -a lists every address)"},
    {"-I", Follows::Anything, "-e IFACE (--interface) picks the interface of discovery"},
    {"--localnet", Follows::Nothing,
     "give the subnet as a target (198.18.0.0/24); discovery asks it by ARP"},
    // net-snmp
    {"-v", Follows::Version,
     "--snmp-version 1, 2c or 3 sets the SNMP version (scanhost's -v is --verbose)"},
    {"-c", Follows::Anything,
     "--community NAME sets the SNMP community (discovery asks each address twice by itself)"},
    {"-r", Follows::Anything, "--snmp-retries N sets how often the SNMP columns send again"},
    {"-u", Follows::Anything, "--snmp-user NAME sets the SNMPv3 user (with --snmp-version 3)"},
    {"-l", Follows::Anything,
     "the security level follows from what is given: --snmp-user alone is noAuthNoPriv, "
     "with --snmp-auth-protocol authNoPriv, with --snmp-priv-protocol too authPriv"},
    {"-a", Follows::AuthProtocol,
     "--snmp-auth-protocol PROTOCOL sets SNMPv3 authentication (scanhost's -a is --all)"},
    {"-A", Follows::Anything,
     "--snmp-auth-password, or better PROBE_SNMP_AUTH_PASSWORD in the environment"},
    {"-x", Follows::Anything, "--snmp-priv-protocol PROTOCOL sets SNMPv3 privacy"},
    {"-X", Follows::Anything,
     "--snmp-priv-password, or better PROBE_SNMP_PRIV_PASSWORD in the environment"},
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
  }
  return false;
}

// The habit that `argument` (with `next`, the argument after it, or null)
// is, or null.
const Habit* HabitOf(const std::string& argument, const char* next) {
  for (const Habit& habit : kHabits) {
    const std::string given = habit.given;
    if (argument == given) {
      if (habit.follows == Follows::Nothing || habit.follows == Follows::Anything) return &habit;
      if (next != nullptr && ValueFits(habit.follows, next)) return &habit;
      continue;
    }
    if (habit.follows == Follows::Nothing || argument.compare(0, given.size(), given) != 0)
      continue;
    // Joined: -v2c, -T4; a long spelling takes its value after '='.
    const bool longSpelling = given.compare(0, 2, "--") == 0;
    std::string value = argument.substr(given.size());
    if (longSpelling) {
      if (value[0] != '=') continue;
      value.erase(0, 1);
    }
    if (ValueFits(habit.follows, value)) return &habit;
  }
  return nullptr;
}

}  // namespace

bool IsOtherSpelling(const std::string& argument) {
  for (const Spelling& spelling : kSpellings)
    if (argument == spelling.given) return true;
  return false;
}

bool RespellArguments(int argc, char** argv, std::vector<std::string>* arguments,
                      std::string* refusal) {
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    std::string ours = argument;
    for (const Spelling& spelling : kSpellings)
      if (argument == spelling.given) ours = spelling.ours;
    const Habit* habit =
        ours == argument ? HabitOf(argument, i + 1 < argc ? argv[i + 1] : nullptr) : nullptr;
    if (habit != nullptr) {
      // The spelling alone: a value joined to it may be a password.
      *refusal = std::string(habit->given) + ": " + habit->answer;
      return false;
    }
    arguments->push_back(ours);
    if (argument == "--") {
      for (++i; i < argc; ++i) arguments->push_back(argv[i]);
    }
  }
  return true;
}

std::vector<std::string> HabitAnswers() {
  std::vector<std::string> answers;
  for (const Habit& habit : kHabits)
    answers.push_back(std::string(habit.given) + ": " + habit.answer);
  return answers;
}
