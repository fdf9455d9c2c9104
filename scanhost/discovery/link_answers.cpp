// Reading ARP bodies and neighbour-table messages for discovery.
#include "scanhost/discovery/link_answers.h"

#include <cstring>

#include "link_layer/arp_packet.h"
#include "link_layer/format_hardware_address.h"
#include "link_layer/netlink_messages.h"
#include "plugin_api/byte_reader.h"
#include "util/byte_order.h"

bool ReadArpReply(const uint8_t* bytes, std::size_t length, const uint8_t linkSource[6],
                  const DiscoveryPlan& plan, size_t subnet, HeardAnswer* heard) {
  ArpBody body{};
  if (!ReadArpBody(bytes, length, &body) || body.operation != kArpReply) return false;
  const LocalInterface& link = plan.interfaces[plan.onLink[subnet].interface];
  if (body.targetAddress != InAddrForm(link.local) ||
      std::memcmp(body.targetHardware, link.hardware, 6) != 0)
    return false;
  if (!IsHostHardwareAddress(body.senderHardware) ||
      std::memcmp(body.senderHardware, linkSource, 6) != 0)
    return false;
  const uint32_t address = HostOrder(body.senderAddress);
  // Only an owner of an address of that very subnet counts.
  if (ClassifyAddress(plan, address) != subnet) return false;
  *heard = {address, ProbeAnswer::ArpReply};
  std::memcpy(heard->hardware, body.senderHardware, sizeof heard->hardware);
  return true;
}

void ReadNeighbourAnswers(const uint8_t* bytes, std::size_t length, const DiscoveryPlan& plan,
                          std::vector<HeardAnswer>* heard) {
  ByteReader messages(bytes, length);
  NetlinkMessage message;
  while (NextNetlinkMessage(&messages, &message)) {
    NeighbourEntry entry;
    if (!ReadNeighbourEntry(message, &entry) || !entry.confirmed) continue;
    const uint32_t address = HostOrder(entry.address);
    if (ClassifyAddress(plan, address) == kOffLink) continue;
    heard->push_back({address, ProbeAnswer::NeighbourFound});
  }
}

bool ReadNeighbourDump(const uint8_t* bytes, std::size_t length, uint32_t sequence,
                       std::unordered_set<uint32_t>* confirmed,
                       std::unordered_set<uint32_t>* unconfirmed) {
  ByteReader messages(bytes, length);
  NetlinkMessage message;
  while (NextNetlinkMessage(&messages, &message)) {
    if (message.sequence != sequence) continue;
    if (ClassifyNetlinkReply(message) != NetlinkReplyKind::Content) return true;
    NeighbourEntry entry;
    if (!ReadNeighbourEntry(message, &entry)) continue;
    if (entry.confirmed)
      confirmed->insert(HostOrder(entry.address));
    else if (entry.state == NeighbourState::Unconfirmed)
      unconfirmed->insert(HostOrder(entry.address));
  }
  return false;
}
