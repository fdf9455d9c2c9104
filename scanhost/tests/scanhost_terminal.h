// The scanhost program run on a pseudo-terminal, as a user at a terminal
// runs it.
#pragma once

#include <string>
#include <vector>

#include "scanhost/tests/scanhost_process.h"

// Runs scanhost with standard output and error on a new pseudo-terminal of
// `columns` columns (output processing off, so bytes arrive as written),
// at most 60 s, with extra "NAME=value" entries in its environment.
// `errors` is empty: both streams arrive in `output`.
ScanhostRun RunScanhostOnTerminal(const std::vector<std::string>& arguments, unsigned short columns,
                                  const std::vector<std::string>& environment = {});
