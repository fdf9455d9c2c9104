// scanhost --help: the options in groups as nmap shows them (targets,
// discovery, columns, SNMP, output, timing), fitted to 80 columns.
#pragma once

#include <string>
#include <vector>

#include <CLI/CLI.hpp>

// Writes the help from the options as the parser holds them: each option's
// names and value name, its description wrapped beside it.
class HelpLayout : public CLI::FormatterBase {
 public:
  std::string make_help(const CLI::App* app, std::string name,
                        CLI::AppFormatMode mode) const override;
};
