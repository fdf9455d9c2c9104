// ChooseConcurrency: the bound of the worker pool.
#include "scanhost/schedule/concurrency_plan.h"

#include <algorithm>

ConcurrencyChoice ChooseConcurrency(uint64_t addresses,
                                    const std::vector<uint32_t>& descriptorsPerCall,
                                    const MachineLimits& limits) {
  ConcurrencyChoice choice;
  const uint64_t tasks = addresses * descriptorsPerCall.size();
  if (tasks == 0) {
    choice.workers = 1;
    return choice;
  }
  uint64_t perAddress = 0;
  uint64_t smallest = UINT64_MAX;
  for (const uint32_t each : descriptorsPerCall) {
    perAddress += std::max<uint32_t>(each, 1);
    smallest = std::min<uint64_t>(smallest, std::max<uint32_t>(each, 1));
  }
  choice.descriptorsWanted = addresses * perAddress;
  // The gate holds the descriptors exactly: no more calls run at once than
  // the smallest ones fit in the budget, and one more worker waits at the
  // gate for the next descriptor (so that the wait is the gate's, measured).
  const uint64_t byDescriptors = limits.descriptors / smallest + 1;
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
  choice.workers = static_cast<size_t>(std::max<uint64_t>(workers, 1));
  return choice;
}
