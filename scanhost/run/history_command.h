// --history ADDRESS|MAC: the store's account of one address or hardware
// address, as a table or as JSON; nothing is scanned.
#pragma once

#include "scanhost/options/host_options.h"

// Prints the history; the exit status (a usage error or an unusable store
// said on standard error).
int ShowHistory(const HostOptions& options);
