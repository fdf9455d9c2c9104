// Discovery's entry points: the plan for this machine, the sweep, and the
// answers as the scan reads them.
#include "scanhost/discovery/host_discovery.h"

#include <algorithm>

#include "scanhost/discovery/discovery_sockets.h"
#include "scanhost/discovery/ping_text.h"
#include "scanhost/discovery/sweep_loop.h"

bool PrepareDiscovery(const std::string& device, DiscoveryPlan* plan, std::string* error) {
  std::vector<LocalInterface> interfaces;
  if (!ListInterfaces(&interfaces, error)) return false;
  return PlanDiscovery(interfaces, device, plan, error);
}

DiscoveryResult DiscoverHosts(const AddressSet& targets, const DiscoveryPlan& plan,
                              const SweepPace& pace, const std::atomic<bool>& stop,
                              const SweepProgressHandler& onProgress) {
  DiscoveryResult result;
  RunSweep(targets, plan, pace, stop, onProgress, &result);
  return result;
}

uint32_t RoundTripOf(const DiscoveryResult& result, uint32_t address) {
  const auto found = std::lower_bound(
      result.roundTrips.begin(), result.roundTrips.end(), address,
      [](const std::pair<uint32_t, uint32_t>& each, uint32_t value) { return each.first < value; });
  return found != result.roundTrips.end() && found->first == address ? found->second : kNoRoundTrip;
}

bool HardwareOf(const DiscoveryResult& result, uint32_t address, uint8_t hardware[6]) {
  const auto found = std::lower_bound(
      result.hardware.begin(), result.hardware.end(), address,
      [](const std::pair<uint32_t, std::array<uint8_t, 6>>& each, uint32_t value) {
        return each.first < value;
      });
  if (found == result.hardware.end() || found->first != address) return false;
  std::copy(found->second.begin(), found->second.end(), hardware);
  return true;
}

bool MayOpenRawSockets() {
  int error = 0;
  const int socket = OpenProbeSocket(ProbeSocketKind::RawIcmp, "", &error);
  CloseProbeSocket(socket);
  return socket != kNoSocket;
}
