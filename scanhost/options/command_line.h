// ParseCommandLine: scanhost's argv parsed into HostOptions, with --help,
// --version and the one-line usage errors handled on the way.
#pragma once

#include "scanhost/options/format_names.h"
#include "scanhost/options/host_options.h"

// How the parse ended, for main to turn into its exit status.
enum class ParseOutcome {
  kScan,        // go on with the options
  kDone,        // --help or --version printed: exit 0
  kUsageError,  // already said on standard error: exit 2
};

ParseOutcome ParseCommandLine(int argc, char** argv, const FormatNames& formats,
                              HostOptions* options);
