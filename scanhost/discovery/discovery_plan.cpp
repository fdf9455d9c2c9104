// PlanDiscovery, ClassifyAddress, CountsAsUp and the sweep's pace.
#include "scanhost/discovery/discovery_plan.h"

#include <algorithm>
#include <cmath>

namespace {

uint32_t NetworkMask(int prefixLength) {
  return prefixLength <= 0 ? 0u : (prefixLength >= 32 ? 0xFFFFFFFFu : ~(0xFFFFFFFFu >> prefixLength));
}

}  // namespace

bool PlanDiscovery(const std::vector<LocalInterface>& interfaces, const std::string& device,
                   DiscoveryPlan* plan, std::string* error) {
  plan->interfaces = interfaces;
  plan->device = device;
  plan->onLink.clear();
  bool named = device.empty();
  for (size_t i = 0; i < interfaces.size(); ++i) {
    const LocalInterface& each = interfaces[i];
    if (!device.empty() && each.name != device) continue;
    named = true;
    // A /31 or /32 has no neighbours to ask by broadcast.
    if (!each.arp || each.local == 0 || each.prefixLength >= 31 || each.prefixLength <= 0)
      continue;
    plan->onLink.push_back({i, each.local & NetworkMask(each.prefixLength), each.prefixLength});
  }
  if (!named) {
    *error = "-e: no interface named '" + device + "' (see ip link)";
    return false;
  }
  std::stable_sort(plan->onLink.begin(), plan->onLink.end(),
                   [](const OnLinkSubnet& a, const OnLinkSubnet& b) {
                     return a.prefixLength > b.prefixLength;
                   });
  return true;
}

size_t ClassifyAddress(const DiscoveryPlan& plan, uint32_t address) {
  for (const LocalInterface& each : plan.interfaces)
    if (each.local == address) return kOffLink;
  for (size_t i = 0; i < plan.onLink.size(); ++i)
    if ((address & NetworkMask(plan.onLink[i].prefixLength)) == plan.onLink[i].network) return i;
  return kOffLink;
}

bool CountsAsUp(ProbeAnswer answer) {
  switch (answer) {
    case ProbeAnswer::EchoReply:
    case ProbeAnswer::TcpSynAck:
    case ProbeAnswer::TcpReset:
    case ProbeAnswer::ArpReply:
    case ProbeAnswer::NeighbourFound:
    case ProbeAnswer::Connected:
    case ProbeAnswer::Refused:
      return true;
    case ProbeAnswer::Unreachable:
    case ProbeAnswer::NoAnswer:
    case ProbeAnswer::LocalFailure:
      break;
  }
  return false;
}

uint64_t ProbesDue(const SweepPace& pace, int64_t elapsedMicros, uint64_t total) {
  if (total == 0) return 0;
  if (elapsedMicros < 0) return 0;
  const double due = std::floor(static_cast<double>(elapsedMicros) * pace.addressesPerSecond / 1e6) + 1;
  return due >= static_cast<double>(total) ? total : static_cast<uint64_t>(due);
}

int64_t LastWaitMicros(const SweepPace& pace, int64_t slowestRoundTripMicros, bool anyAnswer) {
  if (!anyAnswer) return pace.waitMicros;
  const int64_t floor = std::min<int64_t>(500000, pace.waitMicros);
  return std::clamp<int64_t>(8 * slowestRoundTripMicros, floor, pace.waitMicros);
}

SweepPace PaceFor(double rateOption) {
  SweepPace pace = kDefaultSweepPace;
  if (rateOption > 0 && rateOption < pace.addressesPerSecond) pace.addressesPerSecond = rateOption;
  return pace;
}
