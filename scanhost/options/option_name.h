// An option as given on the command line, taken apart: its name without the
// dashes, and whether a value is joined to it.
#pragma once

#include <string>

// "--name=VALUE" gives "name", "-tVALUE" gives "t"; `joined` tells whether a
// value was joined to the name.
inline std::string BareOptionName(const std::string& given, bool* joined) {
  if (given.compare(0, 2, "--") == 0) {
    const size_t equals = given.find('=');
    *joined = equals != std::string::npos;
    return given.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
  }
  *joined = given.size() > 2;
  return given.substr(1, 1);
}
