// Building rtnetlink requests and reading the kernel's answers, within the
// bytes received.
#include "link_layer/netlink_messages.h"

#include <linux/if_arp.h>
#include <linux/neighbour.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>

#include "util/byte_order.h"

namespace {

// Confirmed states, and states that hold an address nobody confirmed lately.
constexpr uint16_t kConfirmedStates = NUD_REACHABLE | NUD_PERMANENT | NUD_NOARP;
constexpr uint16_t kUnconfirmedStates = NUD_STALE | NUD_DELAY | NUD_PROBE;

constexpr std::size_t Align(std::size_t length) { return (length + 3) & ~std::size_t{3}; }

// The family-specific body at the start of the payload, copied out (the
// buffer makes no promise of alignment), and a reader of the attributes
// after it; false when the message is too short for the body.
template <typename Body>
bool ReadBody(const NetlinkMessage& message, Body* body, ByteReader* attributes = nullptr) {
  ByteReader payload = message.payload;
  if (!payload.Copy(body, sizeof(Body))) return false;
  if (attributes != nullptr) {
    // The body's alignment padding may be missing when nothing follows it.
    if (!payload.Skip(Align(sizeof(Body)) - sizeof(Body))) payload = ByteReader();
    *attributes = payload;
  }
  return true;
}

// Walks the attributes, handing each (type, payload) to `onAttribute`;
// stops at the first that does not fit.
template <typename OnAttribute>
void ForEachAttribute(ByteReader attributes, OnAttribute onAttribute) {
  for (;;) {
    rtattr attribute;
    if (!attributes.Copy(&attribute, sizeof attribute)) return;
    ByteReader value;
    if (attribute.rta_len < sizeof(rtattr) ||
        !attributes.Split(attribute.rta_len - sizeof(rtattr), &value))
      return;
    onAttribute(attribute.rta_type, value);
    // The last attribute's padding may be missing.
    if (!attributes.Skip(Align(attribute.rta_len) - attribute.rta_len)) return;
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

bool NextNetlinkMessage(ByteReader* messages, NetlinkMessage* message) {
  ByteReader at = *messages;
  nlmsghdr header;
  if (!at.Copy(&header, sizeof header) || header.nlmsg_len < NLMSG_HDRLEN) return false;
  if (!at.Skip(NLMSG_HDRLEN - sizeof header) ||
      !at.Split(header.nlmsg_len - NLMSG_HDRLEN, &message->payload))
    return false;
  message->type = header.nlmsg_type;
  message->sequence = header.nlmsg_seq;
  // The last message's padding may be missing: then nothing is left.
  if (!at.Skip(Align(header.nlmsg_len) - header.nlmsg_len)) at = ByteReader();
  *messages = at;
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
  ByteReader attributes;
  if (message.type != RTM_NEWNEIGH || !ReadBody(message, &neighbour, &attributes)) return false;
  if (neighbour.ndm_family != AF_INET) return false;
  bool haveAddress = false;
  bool haveLinkAddress = false;
  ForEachAttribute(attributes, [&](uint16_t type, ByteReader value) {
    if (type == NDA_DST && value.Left() == 4) {
      haveAddress = value.Copy(&entry->address, 4);
    } else if (type == NDA_LLADDR && value.Left() == 6) {
      haveLinkAddress = value.Copy(entry->hardware, 6);
    }
  });
  if (!haveAddress) return false;
  entry->interfaceIndex = neighbour.ndm_ifindex;
  const bool known =
      haveLinkAddress && (neighbour.ndm_state & (kConfirmedStates | kUnconfirmedStates)) != 0;
  if (known && (neighbour.ndm_state & kConfirmedStates) != 0) {
    entry->state = NeighbourState::Resolved;
  } else if (known) {
    entry->state = NeighbourState::Unconfirmed;
  } else if (neighbour.ndm_state & NUD_FAILED) {
    entry->state = NeighbourState::Failed;
  } else if (neighbour.ndm_state & NUD_INCOMPLETE) {
    entry->state = NeighbourState::Resolving;
  } else {
    entry->state = NeighbourState::Unknown;
  }
  entry->confirmed = haveLinkAddress && (neighbour.ndm_state & NUD_REACHABLE) != 0;
  return true;
}

bool ReadNeighbourMessage(const NetlinkMessage& message, int interfaceIndex, uint32_t address,
                          NeighbourState* state, uint8_t hardware[6]) {
  NeighbourEntry entry;
  if (!ReadNeighbourEntry(message, &entry)) return false;
  if (entry.interfaceIndex != interfaceIndex || entry.address != address) return false;
  *state = entry.state;
  if (entry.state == NeighbourState::Resolved || entry.state == NeighbourState::Unconfirmed) {
    std::memcpy(hardware, entry.hardware, 6);
  }
  return true;
}

bool ReadAddressMessage(const NetlinkMessage& message, AddressEntry* entry) {
  ifaddrmsg address;
  ByteReader attributes;
  if (message.type != RTM_NEWADDR || !ReadBody(message, &address, &attributes)) return false;
  if (address.ifa_family != AF_INET) return false;
  uint32_t local = 0;
  bool haveLocal = false;
  ForEachAttribute(attributes, [&](uint16_t type, ByteReader value) {
    // IFA_LOCAL is the interface's own address; IFA_ADDRESS may be a peer.
    if (value.Left() != 4 || (type != IFA_LOCAL && (type != IFA_ADDRESS || haveLocal))) return;
    value.Copy(&local, 4);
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
  ByteReader attributes;
  if (message.type != RTM_NEWLINK || !ReadBody(message, &link, &attributes)) return false;
  if (link.ifi_index != interfaceIndex || link.ifi_type != ARPHRD_ETHER) return false;
  if (link.ifi_flags & IFF_NOARP) return false;
  bool found = false;
  ForEachAttribute(attributes, [&](uint16_t type, ByteReader value) {
    if (type != IFLA_ADDRESS || value.Left() != 6) return;
    found = value.Copy(hardware, 6);
  });
  return found;
}

void ConsiderSubnet(const AddressEntry& entry, uint32_t address, uint32_t source,
                    SubnetChoice* choice) {
  if (entry.local == 0 || (source != 0 && entry.local != source)) return;
  const uint32_t target = HostOrder(address);
  const uint32_t hostBits = HostMask(entry.prefixLength);
  const uint32_t own = HostOrder(entry.local);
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
