// ChooseScanSettings.
#include "scanhost/schedule/scan_settings.h"

#include "scanhost/schedule/machine_limits.h"

ScanChoice ChooseScanSettings(const ScanAsked& asked, uint64_t addresses,
                              const std::vector<ScanColumn>& columns) {
  ScanChoice choice;
  ScanSettings& settings = choice.settings;
  settings.textSize = asked.textSize;
  settings.gate.addressRate = asked.rate;
  const MachineLimits limits = ReadMachineLimits(RaiseOpenFileLimit());
  settings.gate.descriptors = limits.descriptors;
  choice.freeDescriptors = limits.descriptors;
  std::vector<uint32_t> descriptors;
  for (const ScanColumn& column : columns) descriptors.push_back(column.descriptors);
  choice.concurrency = ChooseConcurrency(addresses, descriptors, limits);
  settings.threads = asked.threads != 0 ? asked.threads : choice.concurrency.workers;
  const uint64_t tasks = addresses * columns.size();
  choice.waves = settings.threads == 0 ? 1 : (tasks + settings.threads - 1) / settings.threads;
  return choice;
}
