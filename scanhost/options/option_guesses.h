// A guess at what a mistyped option meant, for the one-line usage error.
#pragma once

#include <string>
#include <vector>

// The options of the command line, as the parser knows them.
struct OptionNames {
  std::vector<std::string> longNames;   // without the dashes
  std::vector<std::string> shortNames;  // one letter each
};

// "unknown option --colums; did you mean --columns?" for each argument that
// is no option of `names` but near one (several joined by a blank); "" when
// none is.
std::string GuessMistypedOptions(int argc, char** argv, const OptionNames& names);
