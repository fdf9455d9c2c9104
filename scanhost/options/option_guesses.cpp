// DescribeUnknownOptions.
#include "scanhost/options/option_guesses.h"

#include <algorithm>

#include "scanhost/options/option_name.h"
#include "scanhost/options/other_spellings.h"
#include "util/nearest_name.h"

namespace {

bool Listed(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

bool IsKnownOption(const OptionNames& names, const std::string& given) {
  bool joined = false;
  const std::string bare = BareOptionName(given, &joined);
  return given.compare(0, 2, "--") == 0 ? Listed(names.longNames, bare)
                                        : Listed(names.shortNames, bare);
}

// Whether the argument after `given` is its value.
bool TakesNextArgument(const OptionNames& names, const std::string& given) {
  bool joined = false;
  const std::string bare = BareOptionName(given, &joined);
  return !joined && Listed(names.takesValue, bare);
}

// A negative number is a value (--threads -1), never an option.
bool IsNumber(const std::string& argument) {
  return argument.size() > 1 && argument.find_first_not_of("0123456789.", 1) == std::string::npos;
}

// The option that `given` most likely meant, or "": the nearest within two
// edits, else the one option whose name holds the given one (--port:
// --snmp-port) or is held by it.
std::string NearestOption(const OptionNames& names, const std::string& given) {
  bool joined = false;
  const std::string bare = BareOptionName(given, &joined);
  std::vector<std::string> options;
  for (const std::string& name : names.longNames) options.push_back("--" + name);
  std::string nearest = NearestName("--" + bare, options);
  if (!nearest.empty() || bare.size() < 3) return nearest;
  std::string holding;
  for (const std::string& name : names.longNames) {
    if (name.find(bare) == std::string::npos && bare.find(name) == std::string::npos) continue;
    if (!holding.empty()) return "";  // several: no guess
    holding = "--" + name;
  }
  return holding;
}

}  // namespace

std::string DescribeUnknownOptions(int argc, char** argv, const OptionNames& names) {
  std::string list;
  size_t unknown = 0;
  bool unguessed = false;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--") break;
    if (argument.size() < 2 || argument[0] != '-' || IsNumber(argument) ||
        IsOtherSpelling(argument))
      continue;
    if (IsKnownOption(names, argument)) {
      if (TakesNextArgument(names, argument)) ++i;
      continue;
    }
    const std::string shown =
        argument.compare(0, 2, "--") == 0 ? argument.substr(0, argument.find('=')) : argument;
    const std::string nearest = NearestOption(names, argument);
    list += (unknown++ == 0 ? "" : ", ") + shown +
            (nearest.empty() ? "" : " (did you mean " + nearest + "?)");
    unguessed = unguessed || nearest.empty();
  }
  if (unknown == 0) return "";
  return (unknown == 1 ? "unknown option " : "unknown options ") + list +
         (unguessed ? "; scanhost --help lists the options" : "");
}
