// FormatNames: what the options know of the output formats. The outputs'
// table fills it in, so that the command line needs nothing of the writers.
#pragma once

#include <functional>
#include <string>
#include <vector>

// The names --format takes, the one a file's extension names ("" for none)
// and the extensions as the help lists them.
struct FormatNames {
  std::vector<std::string> names;
  std::function<std::string(const std::string& path)> ofFile;
  std::string extensionsText;  // ".txt (table), .csv, ... or .htm"
  std::function<std::string(const std::string& path)> extensionOf;  // "" for none
};
