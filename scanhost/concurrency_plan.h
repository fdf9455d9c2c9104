// How many Scan calls run at once: chosen from the work, the descriptors
// each module's call may hold, and what the machine allows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What the machine gives this scan.
struct MachineLimits {
  uint64_t descriptors = 0;   // descriptors the calls may hold at once (after the host's own)
  uint64_t threads = 0;       // threads the process may still start
  uint64_t memoryBytes = 0;   // memory for the workers
};

// The memory one worker costs: its touched stack, its thread record and
// the kernel's stack for it (measured: about 12 KiB resident per worker of a
// silent /21 with all four columns, plus 16 KiB of kernel stack).
constexpr uint64_t kWorkerBytes = 48 * 1024;

struct ConcurrencyChoice {
  size_t workers = 0;
  // Rounds of calls if each call waits its full time: 1 means the whole
  // range runs at once.
  uint64_t waves = 0;
  // What held the workers below one per call: "descriptors", "threads",
  // "memory", or empty.
  std::string limitedBy;
};

// `descriptorsPerCall` has one entry per module. Workers: one per call
// (addresses x modules), at most what the descriptors (at the modules'
// average per call), the thread room and the memory allow, at least one.
ConcurrencyChoice ChooseConcurrency(uint64_t addresses,
                                    const std::vector<uint32_t>& descriptorsPerCall,
                                    const MachineLimits& limits);

// The descriptors one Scan call of the module in file `moduleFile` may hold
// at once: the SNMP modules' one socket, the resolver's sockets of the
// alias module, the netlink, packet and UDP sockets of the hardware-address
// module, and a cautious guess for any other module.
uint32_t DescriptorsPerCall(const std::string& moduleFile);
