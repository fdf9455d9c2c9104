// The one table of output formats: each one's name for --format, the
// extensions that choose it for an -o file, and the writer it makes. The
// options, their help and the extension rule all read it.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "scanhost/output/row_writer.h"

struct OutputFormat {
  const char* name;
  const char* extensions[2];  // the first is the one the help names; null: none
  bool streams;               // rows written as they come (the table waits for all)
  std::unique_ptr<RowWriter> (*make)(std::ostream& out, const WriterSettings& settings);
};

// The format named `name`, or null.
const OutputFormat* FormatNamed(const std::string& name);

// The extension of `path`'s last part, from its last dot, in lower case
// ("" for none).
std::string FileExtension(const std::string& path);

// The format that the extension of `path` names (letter case aside), or null.
const OutputFormat* FormatOfFile(const std::string& path);

// The names, in the table's order.
std::vector<std::string> FormatNameList();

// The extensions as the help lists them: ".txt (table), .csv, ... or .htm".
std::string FormatExtensionsText();
