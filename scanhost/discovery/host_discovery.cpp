// Discovery's entry points: the plan for this machine, the sweep, and the
// answers as the scan reads them.
#include "scanhost/discovery/host_discovery.h"

#include <algorithm>

#include "scanhost/discovery/discovery_sockets.h"
#include "scanhost/discovery/round_trip.h"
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

namespace {

// The value kept for `address` in `pairs` (in address order), or nullptr.
template <class Value>
const Value* FoundFor(const std::vector<std::pair<uint32_t, Value>>& pairs, uint32_t address) {
  const auto found = std::lower_bound(
      pairs.begin(), pairs.end(), address,
      [](const std::pair<uint32_t, Value>& each, uint32_t value) { return each.first < value; });
  return found != pairs.end() && found->first == address ? &found->second : nullptr;
}

}  // namespace

uint32_t RoundTripOf(const DiscoveryResult& result, uint32_t address) {
  const uint32_t* trip = FoundFor(result.roundTrips, address);
  return trip != nullptr ? *trip : kNoRoundTrip;
}

bool HardwareOf(const DiscoveryResult& result, uint32_t address, uint8_t hardware[6]) {
  const std::array<uint8_t, 6>* found = FoundFor(result.hardware, address);
  if (found == nullptr) return false;
  std::copy(found->begin(), found->end(), hardware);
  return true;
}

bool MayOpenRawSockets() {
  int error = 0;
  const int socket = OpenProbeSocket(ProbeSocketKind::RawIcmp, "", &error);
  CloseProbeSocket(socket);
  return socket != kNoSocket;
}
