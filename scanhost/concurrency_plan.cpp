// ChooseConcurrency and the descriptors of the known modules.
#include "scanhost/concurrency_plan.h"

#include <algorithm>

ConcurrencyChoice ChooseConcurrency(uint64_t addresses,
                                    const std::vector<uint32_t>& descriptorsPerCall,
                                    const MachineLimits& limits) {
  ConcurrencyChoice choice;
  const uint64_t modules = descriptorsPerCall.size();
  const uint64_t tasks = addresses * modules;
  if (tasks == 0) {
    choice.workers = 1;
    choice.waves = 0;
    return choice;
  }
  uint64_t perAddress = 0;
  for (const uint32_t each : descriptorsPerCall) perAddress += std::max<uint32_t>(each, 1);
  // Calls of every module run side by side, so a call holds the average.
  const uint64_t byDescriptors = limits.descriptors * modules / perAddress;
  const uint64_t byMemory = limits.memoryBytes / kWorkerBytes;
  uint64_t workers = tasks;
  const auto bound = [&](uint64_t limit, const char* name) {
    if (limit < workers) {
      workers = limit;
      choice.limitedBy = name;
    }
  };
  bound(byDescriptors, "descriptors");
  bound(limits.threads, "threads");
  bound(byMemory, "memory");
  workers = std::max<uint64_t>(workers, 1);
  choice.workers = static_cast<size_t>(workers);
  choice.waves = (tasks + workers - 1) / workers;
  return choice;
}

uint32_t DescriptorsPerCall(const std::string& moduleFile) {
  struct Known {
    const char* file;
    uint32_t descriptors;
  };
  static const Known kKnown[] = {
      {"agentlabel.so", 1},
      {"agentclock.so", 1},
      {"agentname.so", 1},
      {"agentplace.so", 1},
      {"agentcontact.so", 1},
      {"agentoid.so", 1},
      {"dnsnames.so", 2},
      {"linkaddr.so", 3},
  };
  for (const Known& known : kKnown)
    if (moduleFile == known.file) return known.descriptors;
  return 4;
}
