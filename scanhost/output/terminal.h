// What scanhost needs to know of the terminal it may be writing to.
#pragma once

#include <cstddef>

// Whether standard output is a terminal.
bool StandardOutputIsTerminal();

// The width in columns of the terminal on standard output, or 0 when it is
// not a terminal or does not say.
size_t StandardOutputColumns();
