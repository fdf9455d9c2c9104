// GuessMistypedOptions.
#include "scanhost/options/option_guesses.h"

#include "scanhost/options/nearest_name.h"
#include "scanhost/options/other_spellings.h"

namespace {

bool IsKnownOption(const OptionNames& names, const std::string& given) {
  const std::string bare = given.substr(0, given.find('='));
  for (const std::string& name : names.longNames)
    if (bare == "--" + name) return true;
  for (const std::string& name : names.shortNames)
    if (bare.compare(0, 2, "-" + name) == 0) return true;
  return false;
}

// The option that `given` most likely meant, or "" when none is close.
std::string NearestOption(const OptionNames& names, const std::string& given) {
  std::vector<std::string> options;
  for (const std::string& name : names.longNames) options.push_back("--" + name);
  return NearestName(given.substr(0, given.find('=')), options);
}

}  // namespace

std::string GuessMistypedOptions(int argc, char** argv, const OptionNames& names) {
  std::string guesses;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--") break;
    if (argument.size() < 2 || argument[0] != '-' || IsOtherSpelling(argument) ||
        IsKnownOption(names, argument))
      continue;
    const std::string nearest = NearestOption(names, argument);
    if (!nearest.empty())
      guesses += (guesses.empty() ? "unknown option " : " unknown option ") +
                 argument.substr(0, argument.find('=')) + "; did you mean " + nearest + "?";
  }
  return guesses;
}
