// Every option of the command line, its help and where its value goes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "scanhost/options/format_names.h"
#include "scanhost/options/host_options.h"

// The values that are settled after the parse (split, checked against each
// other, named by their format).
struct OptionTexts {
  std::vector<std::string> targets;
  std::vector<std::string> excluded;
  std::vector<std::string> outputs;
  int64_t maxWidth = 0;
  CLI::Option* format = nullptr;  // whether --format was given
};

// Defines every option of `app`, the help's footer included.
void DefineOptions(CLI::App& app, const FormatNames& formats, HostOptions* options,
                   OptionTexts* texts);
