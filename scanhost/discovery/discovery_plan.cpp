// PlanDiscovery, ClassifyAddress and CountsAsUp.
#include "scanhost/discovery/discovery_plan.h"

#include <algorithm>

namespace {

uint32_t NetworkMask(int prefixLength) {
  return prefixLength <= 0 ? 0u
                           : (prefixLength >= 32 ? 0xFFFFFFFFu : ~(0xFFFFFFFFu >> prefixLength));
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
    if (!each.arp || each.local == 0 || each.prefixLength >= 31 || each.prefixLength <= 0) continue;
    plan->onLink.push_back({i, each.local & NetworkMask(each.prefixLength), each.prefixLength});
  }
  if (!named) {
    *error = "-e: no interface named '" + device + "' (see ip link)";
    return false;
  }
  std::stable_sort(
      plan->onLink.begin(), plan->onLink.end(),
      [](const OnLinkSubnet& a, const OnLinkSubnet& b) { return a.prefixLength > b.prefixLength; });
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
