// Building rtnetlink requests and reading the kernel's answers, within the
// bytes received.
#include "linkaddr/netlink_messages.h"

#include <linux/if_arp.h>
#include <linux/neighbour.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>

namespace {

constexpr uint16_t kResolvedStates =
    NUD_REACHABLE | NUD_STALE | NUD_DELAY | NUD_PROBE | NUD_PERMANENT | NUD_NOARP;

constexpr std::size_t Align(std::size_t length) { return (length + 3) & ~std::size_t{3}; }

// The family-specific body after the header, copied out (the buffer makes
// no promise of alignment); false when the message is too short for it.
template <typename Body>
bool ReadBody(const NetlinkMessage& message, Body* body) {
  if (message.length < NLMSG_HDRLEN + sizeof(Body)) return false;
  std::memcpy(body, message.bytes + NLMSG_HDRLEN, sizeof(Body));
  return true;
}

// Walks the attributes after the body, handing each (type, payload,
// payload length) to `onAttribute`; stops at the first that does not fit.
template <typename Body, typename OnAttribute>
void ForEachAttribute(const NetlinkMessage& message, OnAttribute onAttribute) {
  std::size_t offset = NLMSG_HDRLEN + Align(sizeof(Body));
  while (offset + sizeof(rtattr) <= message.length) {
    rtattr attribute;
    std::memcpy(&attribute, message.bytes + offset, sizeof attribute);
    if (attribute.rta_len < sizeof(rtattr) || attribute.rta_len > message.length - offset) return;
    onAttribute(attribute.rta_type, message.bytes + offset + RTA_LENGTH(0),
                attribute.rta_len - RTA_LENGTH(0));
    offset += Align(attribute.rta_len);
  }
}

template <typename Body>
NetlinkRequest Request(uint16_t type, uint16_t flags, const Body& body, uint32_t sequence) {
  NetlinkRequest request{};
  nlmsghdr header{};
  header.nlmsg_len = static_cast<uint32_t>(NLMSG_LENGTH(sizeof(Body)));
  header.nlmsg_type = type;
  header.nlmsg_flags = flags;
  header.nlmsg_seq = sequence;
  std::memcpy(request.bytes, &header, sizeof header);
  std::memcpy(request.bytes + NLMSG_HDRLEN, &body, sizeof body);
  request.length = header.nlmsg_len;
  return request;
}

// An in_addr-form address as a number, first octet highest (what ntohl
// gives, without a call into the C library).
uint32_t AddressValue(uint32_t inAddr) {
  uint8_t octets[4];
  std::memcpy(octets, &inAddr, 4);
  return static_cast<uint32_t>(octets[0]) << 24 | static_cast<uint32_t>(octets[1]) << 16 |
         static_cast<uint32_t>(octets[2]) << 8 | octets[3];
}

uint32_t HostMask(int prefixLength) {
  return prefixLength <= 0 ? 0xFFFFFFFFu : (prefixLength >= 32 ? 0u : 0xFFFFFFFFu >> prefixLength);
}

}  // namespace

NetlinkRequest AddressDumpRequest(uint32_t sequence) {
  ifaddrmsg body{};
  body.ifa_family = AF_INET;
  return Request(RTM_GETADDR, NLM_F_REQUEST | NLM_F_DUMP, body, sequence);
}

NetlinkRequest LinkRequest(int interfaceIndex, uint32_t sequence) {
  ifinfomsg body{};
  body.ifi_family = AF_UNSPEC;
  body.ifi_index = interfaceIndex;
  return Request(RTM_GETLINK, NLM_F_REQUEST, body, sequence);
}

NetlinkRequest NeighbourRequest(int interfaceIndex, uint32_t address, uint32_t sequence) {
  ndmsg body{};
  body.ndm_family = AF_INET;
  body.ndm_ifindex = interfaceIndex;
  NetlinkRequest request = Request(RTM_GETNEIGH, NLM_F_REQUEST, body, sequence);
  // One attribute: the address asked about.
  const std::size_t at = Align(request.length);
  rtattr destination{};
  destination.rta_type = NDA_DST;
  destination.rta_len = static_cast<unsigned short>(RTA_LENGTH(4));
  std::memcpy(request.bytes + at, &destination, sizeof destination);
  std::memcpy(request.bytes + at + RTA_LENGTH(0), &address, 4);
  request.length = static_cast<uint32_t>(at + RTA_LENGTH(4));
  std::memcpy(request.bytes, &request.length, sizeof request.length);  // nlmsg_len comes first
  return request;
}

NetlinkRequest NeighbourDumpRequest(uint32_t sequence) {
  ndmsg body{};
  body.ndm_family = AF_INET;
  return Request(RTM_GETNEIGH, NLM_F_REQUEST | NLM_F_DUMP, body, sequence);
}

bool NextNetlinkMessage(const uint8_t** at, const uint8_t* end, NetlinkMessage* message) {
  if (*at >= end || static_cast<std::size_t>(end - *at) < NLMSG_HDRLEN) return false;
  nlmsghdr header;
  std::memcpy(&header, *at, sizeof header);
  const std::size_t left = static_cast<std::size_t>(end - *at);
  if (header.nlmsg_len < NLMSG_HDRLEN || header.nlmsg_len > left) return false;
  message->bytes = *at;
  message->length = header.nlmsg_len;
  message->type = header.nlmsg_type;
  message->sequence = header.nlmsg_seq;
  const std::size_t step = Align(header.nlmsg_len);
  *at = step >= left ? end : *at + step;
  return true;
}

NetlinkReplyKind ClassifyNetlinkReply(const NetlinkMessage& message) {
  if (message.type == NLMSG_DONE) return NetlinkReplyKind::Done;
  if (message.type != NLMSG_ERROR) return NetlinkReplyKind::Content;
  nlmsgerr failure;
  if (!ReadBody(message, &failure)) return NetlinkReplyKind::Error;
  return failure.error == 0 ? NetlinkReplyKind::Acknowledged : NetlinkReplyKind::Error;
}

bool ReadNeighbourEntry(const NetlinkMessage& message, NeighbourEntry* entry) {
  ndmsg neighbour;
  if (message.type != RTM_NEWNEIGH || !ReadBody(message, &neighbour)) return false;
  if (neighbour.ndm_family != AF_INET) return false;
  bool haveAddress = false;
  const uint8_t* linkAddress = nullptr;
  ForEachAttribute<ndmsg>(message, [&](uint16_t type, const uint8_t* payload, std::size_t length) {
    if (type == NDA_DST && length == 4) {
      std::memcpy(&entry->address, payload, 4);
      haveAddress = true;
    } else if (type == NDA_LLADDR && length == 6) {
      linkAddress = payload;
    }
  });
  if (!haveAddress) return false;
  entry->interfaceIndex = neighbour.ndm_ifindex;
  entry->confirmed = (neighbour.ndm_state & NUD_REACHABLE) != 0 && linkAddress != nullptr;
  if ((neighbour.ndm_state & kResolvedStates) != 0 && linkAddress != nullptr)
    entry->state = NeighbourState::Resolved;
  else if (neighbour.ndm_state & NUD_FAILED)
    entry->state = NeighbourState::Failed;
  else if (neighbour.ndm_state & NUD_INCOMPLETE)
    entry->state = NeighbourState::Resolving;
  else
    entry->state = NeighbourState::Unknown;
  return true;
}

bool ReadNeighbourMessage(const NetlinkMessage& message, int interfaceIndex, uint32_t address,
                          NeighbourState* state, uint8_t hardware[6]) {
  NeighbourEntry entry;
  if (!ReadNeighbourEntry(message, &entry)) return false;
  if (entry.interfaceIndex != interfaceIndex || entry.address != address) return false;
  *state = entry.state;
  if (entry.state == NeighbourState::Resolved) {
    // The hardware address is there: ReadNeighbourEntry saw it.
    ForEachAttribute<ndmsg>(message, [&](uint16_t type, const uint8_t* payload, std::size_t length) {
      if (type == NDA_LLADDR && length == 6) std::memcpy(hardware, payload, 6);
    });
  }
  return true;
}

bool ReadAddressMessage(const NetlinkMessage& message, AddressEntry* entry) {
  ifaddrmsg address;
  if (message.type != RTM_NEWADDR || !ReadBody(message, &address)) return false;
  if (address.ifa_family != AF_INET) return false;
  uint32_t local = 0;
  bool haveLocal = false;
  ForEachAttribute<ifaddrmsg>(message, [&](uint16_t type, const uint8_t* payload,
                                           std::size_t length) {
    // IFA_LOCAL is the interface's own address; IFA_ADDRESS may be a peer.
    if (length != 4 || (type != IFA_LOCAL && (type != IFA_ADDRESS || haveLocal))) return;
    std::memcpy(&local, payload, 4);
    haveLocal = haveLocal || type == IFA_LOCAL;
  });
  if (local == 0) return false;
  entry->interfaceIndex = static_cast<int>(address.ifa_index);
  entry->prefixLength = address.ifa_prefixlen;
  entry->local = local;
  return true;
}

bool ReadLinkHardware(const NetlinkMessage& message, int interfaceIndex, uint8_t hardware[6]) {
  ifinfomsg link;
  if (message.type != RTM_NEWLINK || !ReadBody(message, &link)) return false;
  if (link.ifi_index != interfaceIndex || link.ifi_type != ARPHRD_ETHER) return false;
  if (link.ifi_flags & IFF_NOARP) return false;
  bool found = false;
  ForEachAttribute<ifinfomsg>(message, [&](uint16_t type, const uint8_t* payload,
                                           std::size_t length) {
    if (type != IFLA_ADDRESS || length != 6) return;
    std::memcpy(hardware, payload, 6);
    found = true;
  });
  return found;
}

void ConsiderSubnet(const AddressEntry& entry, uint32_t address, uint32_t source,
                    SubnetChoice* choice) {
  if (entry.local == 0 || (source != 0 && entry.local != source)) return;
  const uint32_t target = AddressValue(address);
  const uint32_t hostBits = HostMask(entry.prefixLength);
  const uint32_t own = AddressValue(entry.local);
  const bool isOwn = own == target;
  const bool inSubnet = (own & ~hostBits) == (target & ~hostBits);
  // The subnet's broadcast address is nobody's hardware address.
  const bool isBroadcast = entry.prefixLength <= 30 && (target & hostBits) == hostBits;
  if (!isOwn && (!inSubnet || isBroadcast)) return;
  const int rank = isOwn ? 33 : entry.prefixLength;
  if (rank <= choice->rank) return;
  choice->rank = rank;
  choice->best.interfaceIndex = entry.interfaceIndex;
  choice->best.localAddress = entry.local;
  choice->best.isOwnAddress = isOwn;
}
