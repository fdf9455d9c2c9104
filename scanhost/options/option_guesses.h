// The options of a command line that the parser does not know, in the order
// given, each with a guess at what it meant, for the one-line usage error.
#pragma once

#include <string>
#include <vector>

// The options of the command line, as the parser knows them.
struct OptionNames {
  std::vector<std::string> longNames;   // without the dashes
  std::vector<std::string> shortNames;  // one letter each
  std::vector<std::string> takesValue;  // of both, those whose value may be the next argument
};

// "unknown option --colums (did you mean --columns?)"; several in the order
// given: "unknown options --frobnicate, --colums (did you mean --columns?)",
// then where to look when some have no guess. "" when every option is
// known. Values of the options that take one, and everything after "--",
// are no options.
std::string DescribeUnknownOptions(int argc, char** argv, const OptionNames& names);
