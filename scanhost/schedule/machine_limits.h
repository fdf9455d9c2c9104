// What this Linux machine lets one scan use: descriptors, threads, memory.
#pragma once

#include <cstdint>

#include "scanhost/schedule/concurrency_plan.h"

// Raises the soft limit of open files to the hard one and returns the
// limit in force afterwards.
uint64_t RaiseOpenFileLimit();

// Descriptors for the calls (the limit less those open now and a reserve for
// the host's own), room for threads (the process, user and system limits
// and memory maps, leaving a quarter of the free room to the rest of the
// machine) and a quarter of the available memory.
MachineLimits ReadMachineLimits(uint64_t openFileLimit);
