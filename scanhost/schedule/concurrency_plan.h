// How far the worker pool of a scan may grow, from the work, the
// descriptors each module's call may hold, and what the machine allows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What the machine gives this scan.
struct MachineLimits {
  uint64_t descriptors = 0;  // descriptors the calls may hold at once (after the host's own)
  uint64_t threads = 0;      // threads the process may still start
  uint64_t memoryBytes = 0;  // memory for the workers
};

// The memory one worker costs: its touched stack, its thread record and
// the kernel's stack for it (measured: about 12 KiB resident per worker of a
// silent /21 with all four columns, plus 16 KiB of kernel stack).
constexpr uint64_t kWorkerBytes = uint64_t{48} * 1024;

struct ConcurrencyChoice {
  // Workers at most: one per call (addresses x modules), no more than the
  // descriptors let run at once (at the smallest call) and one waiting for
  // them, the thread room and the memory allow, at least one. The pool grows to it only while calls
  // wait.
  size_t workers = 0;
  // What held the workers below one per call: "descriptors", "threads",
  // "memory", or empty.
  std::string limitedBy;
  // The descriptors every call of the scan would hold if all ran at once;
  // more than the machine's means that calls may wait for descriptors.
  uint64_t descriptorsWanted = 0;
};

// `descriptorsPerCall` has one entry per module.
ConcurrencyChoice ChooseConcurrency(uint64_t addresses,
                                    const std::vector<uint32_t>& descriptorsPerCall,
                                    const MachineLimits& limits);
