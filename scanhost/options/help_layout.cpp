// HelpLayout: the group of each option, and the text wrapped to the width.
#include "scanhost/options/help_layout.h"

#include "snmp_query/setting_variables.h"

namespace {

// The width that every line of the help keeps within.
constexpr size_t kHelpWidth = 80;

// An option by its first long name, or a positional by its name.
struct HelpGroup {
  const char* title;
  std::vector<std::string> options;
};
const HelpGroup kHelpGroups[] = {
    {"TARGETS",
     {"targets", "--input-list", "--exclude", "--exclude-file", "--allow-large", "--shard"}},
    {"HOST DISCOVERY", {"--no-discovery", "--interface"}},
    {"COLUMNS AND PLUG-INS",
     {"--columns", "--no-names", "--vendor-file", "--enterprise-file", "--plugin", "--plugin-dir",
      "--list-plugins", "--options", "--text-size"}},
    {"SNMP", {}},  // the options of the modules' settings, in their table's order
    {"OUTPUT",
     {"--format", "--output", "--title", "--all", "--only", "--csv-safe", "--max-width",
      "--compare", "--store", "--site", "--history", "--quiet", "--verbose"}},
    {"TIMING AND PERFORMANCE", {"--threads", "--rate"}},
    {"MISC", {"--help", "--version"}},
};
constexpr size_t kSnmpGroup = 3;
// Where an option the table lacks goes, so that it still shows.
constexpr const char* kOtherGroup = "OTHER";

// Last, as nmap's help ends: a few whole command lines, each with what it does.
constexpr const char* kExamples =
    "\nEXAMPLES:\n"
    "  scanhost 192.0.2.0/24\n"
    "      who is up, with names, hardware addresses and SNMP system data\n"
    "  scanhost -n --columns 'ARP MAC,Vendor' 192.0.2.0/24\n"
    "      the local network's hardware addresses and makers (like arp-scan)\n"
    "  scanhost --columns Ping 192.0.2.0/24\n"
    "      discovery alone: who answered, and how fast (like nmap -sn)\n"
    "  scanhost --community public --snmp-version 2c -o scan.csv 192.0.2.0/24\n"
    "      the SNMP columns with another community, into a CSV file\n"
    "  scanhost --snmp-version 3 --snmp-user ops --snmp-auth-protocol SHA 192.0.2.1\n"
    "      SNMPv3, its password in PROBE_SNMP_AUTH_PASSWORD in the environment\n"
    "  scanhost -q --compare yesterday.json -o today.json 192.0.2.0/24\n"
    "      what changed since an earlier scan (exit status 3 when anything did)\n";

// Descriptions begin in this column; names longer than it leave a line.
constexpr size_t kDescriptionColumn = 26;

std::string KeyOf(const CLI::Option* option) {
  if (!option->get_lnames().empty()) return "--" + option->get_lnames().front();
  if (!option->get_snames().empty()) return "-" + option->get_snames().front();
  return option->get_name();
}

bool IsSnmpSetting(const std::string& key) {
  for (const SettingVariableRow& row : kSettingVariables)
    if (key == row.option) return true;
  return false;
}

constexpr size_t kGroupCount = sizeof kHelpGroups / sizeof kHelpGroups[0];

// The group of the option, as an index of kHelpGroups; kGroupCount for none.
size_t GroupOf(const CLI::Option* option) {
  const std::string key = KeyOf(option);
  if (IsSnmpSetting(key)) return kSnmpGroup;
  for (size_t group = 0; group < kGroupCount; ++group)
    for (const std::string& name : kHelpGroups[group].options)
      if (name == key) return group;
  return kGroupCount;
}

// The options of a group: in the table's order, else (SNMP, and options
// the table lacks) in the order they were defined.
std::vector<const CLI::Option*> OptionsOf(size_t group,
                                          const std::vector<const CLI::Option*>& options) {
  std::vector<const CLI::Option*> chosen;
  if (group < kGroupCount && !kHelpGroups[group].options.empty()) {
    for (const std::string& name : kHelpGroups[group].options)
      for (const CLI::Option* option : options)
        if (KeyOf(option) == name) chosen.push_back(option);
    return chosen;
  }
  for (const CLI::Option* option : options)
    if (GroupOf(option) == group) chosen.push_back(option);
  return chosen;
}

// "-o, --output FILE", "TARGET...".
std::string NamesOf(const CLI::Option* option) {
  if (!option->nonpositional()) return "TARGET...";
  std::string names;
  for (const std::string& name : option->get_snames())
    names += (names.empty() ? "-" : ", -") + name;
  for (const std::string& name : option->get_lnames())
    names += (names.empty() ? "--" : ", --") + name;
  if (option->get_items_expected_max() != 0)
    names += " " +
             (option->get_option_text().empty() ? std::string("VALUE") : option->get_option_text());
  return names;
}

// `text` with its line ends taken as blanks, in lines of at most `width`
// characters broken at blanks, each after `indent` blanks but the first,
// which starts where the caller has got to.
std::string Wrapped(const std::string& text, size_t width, size_t indent) {
  std::string words = text;
  for (char& c : words)
    if (c == '\n') c = ' ';
  std::string lines;
  size_t lineLength = 0;
  size_t at = 0;
  while (at < words.size()) {
    size_t end = words.find(' ', at);
    if (end == std::string::npos) end = words.size();
    const std::string word = words.substr(at, end - at);
    at = end + 1;
    if (word.empty()) continue;
    if (lineLength > 0 && lineLength + 1 + word.size() > width) {
      lines += "\n" + std::string(indent, ' ');
      lineLength = 0;
    } else if (lineLength > 0) {
      lines += ' ';
      ++lineLength;
    }
    lines += word;
    lineLength += word.size();
  }
  return lines;
}

// Paragraphs (parted by an empty line) wrapped to the whole width.
std::string WrappedParagraphs(const std::string& text) {
  std::string out;
  size_t at = 0;
  while (at <= text.size()) {
    size_t end = text.find("\n\n", at);
    if (end == std::string::npos) end = text.size();
    const std::string paragraph = Wrapped(text.substr(at, end - at), kHelpWidth, 0);
    if (!paragraph.empty()) out += (out.empty() ? "" : "\n") + paragraph + "\n";
    at = end + 2;
  }
  return out;
}

std::string OptionLines(const CLI::Option* option) {
  std::string line = "  " + NamesOf(option);
  const std::string indent(kDescriptionColumn, ' ');
  if (line.size() + 2 > kDescriptionColumn)
    line += "\n" + indent;
  else
    line += std::string(kDescriptionColumn - line.size(), ' ');
  return line +
         Wrapped(option->get_description(), kHelpWidth - kDescriptionColumn, kDescriptionColumn) +
         "\n";
}

}  // namespace

std::string HelpLayout::make_help(const CLI::App* app, std::string name,
                                  CLI::AppFormatMode /*mode*/) const {
  std::string help =
      "Usage: " + name + " [OPTIONS] TARGET...\n\n" + WrappedParagraphs(app->get_description());
  const std::vector<const CLI::Option*> options = app->get_options();
  for (size_t group = 0; group <= kGroupCount; ++group) {
    std::string lines;
    for (const CLI::Option* option : OptionsOf(group, options)) lines += OptionLines(option);
    if (!lines.empty())
      help += "\n" + std::string(group < kGroupCount ? kHelpGroups[group].title : kOtherGroup) +
              ":\n" + lines;
  }
  return help + "\n" + WrappedParagraphs(app->get_footer()) + kExamples;
}
