// The command line as the outputs record it.
#pragma once

#include <string>

// The command line as a shell would take it back: arguments with anything
// but plain characters in single quotes.
std::string QuotedCommand(int argc, char** argv);
