// scanhost --help: the options in groups as nmap shows them (targets,
// discovery, columns, SNMP, output, timing), fitted to 80 columns.
#pragma once

#include <string>
#include <vector>

#include <CLI/CLI.hpp>

// The width that every line of the help keeps within.
constexpr size_t kHelpWidth = 80;

// The group headings, in the order the help shows them.
std::vector<std::string> HelpGroupTitles();

// Writes the help from the options as the parser holds them: each option's
// names and value name, its description wrapped beside it.
class HelpLayout : public CLI::FormatterBase {
 public:
  std::string make_help(const CLI::App* app, std::string name,
                        CLI::AppFormatMode mode) const override;
};
