// Building the routing dumps' requests and reading their entries, within the
// bytes received.
#include "scanhost/discovery/route_messages.h"

#include <linux/fib_rules.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>

#include "util/byte_order.h"

namespace {

constexpr std::size_t Align(std::size_t length) { return (length + 3) & ~std::size_t{3}; }

// The body at the start of the payload, copied out (the buffer makes no
// promise of alignment), and a reader of the attributes after it.
template <typename Body>
bool ReadBody(const NetlinkMessage& message, Body* body, ByteReader* attributes) {
  ByteReader payload = message.payload;
  if (!payload.Copy(body, sizeof(Body))) return false;
  if (!payload.Skip(Align(sizeof(Body)) - sizeof(Body))) payload = ByteReader();
  *attributes = payload;
  return true;
}

// Hands each attribute (type without its flag bits, payload) to
// `onAttribute`; false when one does not fit (the message is refused).
template <typename OnAttribute>
bool ForEachAttribute(ByteReader attributes, OnAttribute onAttribute) {
  while (!attributes.Empty()) {
    rtattr attribute;
    ByteReader value;
    if (!attributes.Copy(&attribute, sizeof attribute) || attribute.rta_len < sizeof(rtattr) ||
        !attributes.Split(attribute.rta_len - sizeof(rtattr), &value))
      return false;
    onAttribute(static_cast<uint16_t>(attribute.rta_type & NLA_TYPE_MASK), value);
    if (!attributes.Skip(Align(attribute.rta_len) - attribute.rta_len)) return true;
  }
  return true;
}

bool ReadU32(ByteReader value, uint32_t* number) {
  return value.Left() == 4 && value.Copy(number, 4);
}

// An address attribute, turned to host order.
bool ReadAddress(ByteReader value, uint32_t* address) {
  uint32_t raw = 0;
  if (!ReadU32(value, &raw)) return false;
  *address = HostOrder(raw);
  return true;
}

template <typename Body>
NetlinkRequest Request(uint16_t type, const Body& body, uint32_t sequence) {
  NetlinkRequest request{};
  nlmsghdr header{};
  header.nlmsg_len = static_cast<uint32_t>(NLMSG_LENGTH(sizeof(Body)));
  header.nlmsg_type = type;
  header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
  header.nlmsg_seq = sequence;
  std::memcpy(request.bytes, &header, sizeof header);
  std::memcpy(request.bytes + NLMSG_HDRLEN, &body, sizeof body);
  request.length = header.nlmsg_len;
  return request;
}

RouteKind KindOf(uint8_t type) {
  switch (type) {
    case RTN_UNICAST:
      return RouteKind::Unicast;
    case RTN_UNREACHABLE:
      return RouteKind::Unreachable;
    case RTN_PROHIBIT:
      return RouteKind::Prohibited;
    case RTN_BLACKHOLE:
      return RouteKind::Blackhole;
    case RTN_THROW:
      return RouteKind::Throw;
    default:
      return RouteKind::Other;
  }
}

// Walks one datagram of a dump's answer, handing its entries to `take`.
template <typename Take>
bool ReadDump(const uint8_t* bytes, std::size_t length, uint32_t sequence, bool* failed,
              Take take) {
  ByteReader messages(bytes, length);
  NetlinkMessage message;
  while (NextNetlinkMessage(&messages, &message)) {
    if (message.sequence != sequence) continue;
    switch (ClassifyNetlinkReply(message)) {
      case NetlinkReplyKind::Done:
        return true;
      case NetlinkReplyKind::Error:
        *failed = true;
        return true;
      case NetlinkReplyKind::Acknowledged:
        break;
      case NetlinkReplyKind::Content:
        take(message);
        break;
    }
  }
  return false;
}

}  // namespace

NetlinkRequest RouteDumpRequest(uint32_t sequence) {
  rtmsg body{};
  body.rtm_family = AF_INET;  // table 0: every table
  return Request(RTM_GETROUTE, body, sequence);
}

NetlinkRequest RuleDumpRequest(uint32_t sequence) {
  fib_rule_hdr body{};
  body.family = AF_INET;
  return Request(RTM_GETRULE, body, sequence);
}

EntryRead ReadRouteMessage(const NetlinkMessage& message, RouteEntry* route) {
  rtmsg body;
  ByteReader attributes;
  if (message.type != RTM_NEWROUTE) return EntryRead::Ignored;
  if (!ReadBody(message, &body, &attributes)) return EntryRead::Malformed;
  // Cached clones are the kernel's past answers, not its table.
  if (body.rtm_family != AF_INET || (body.rtm_flags & RTM_F_CLONED)) return EntryRead::Ignored;
  if (body.rtm_dst_len > 32) return EntryRead::Malformed;
  RouteEntry entry;
  entry.table = body.rtm_table;
  entry.prefixLength = body.rtm_dst_len;
  entry.kind = KindOf(body.rtm_type);
  entry.typeOfService = body.rtm_tos != 0;
  entry.unsure = (body.rtm_flags & (RTNH_F_DEAD | RTNH_F_LINKDOWN)) != 0;
  bool whole = true;
  const bool fits = ForEachAttribute(attributes, [&](uint16_t type, ByteReader value) {
    switch (type) {
      case RTA_DST:
        whole = whole && ReadAddress(value, &entry.destination);
        break;
      case RTA_TABLE:
        whole = whole && ReadU32(value, &entry.table);
        break;
      case RTA_PRIORITY:
        whole = whole && ReadU32(value, &entry.priority);
        break;
      case RTA_MULTIPATH:
      case RTA_NH_ID:
      case RTA_VIA:
        entry.unsure = true;
        break;
      default:
        break;
    }
  });
  if (!fits || !whole) return EntryRead::Malformed;
  entry.destination &= PrefixMask(entry.prefixLength);
  *route = entry;
  return EntryRead::Read;
}

EntryRead ReadRuleMessage(const NetlinkMessage& message, RuleEntry* rule) {
  fib_rule_hdr body;
  ByteReader attributes;
  if (message.type != RTM_NEWRULE) return EntryRead::Ignored;
  if (!ReadBody(message, &body, &attributes)) return EntryRead::Malformed;
  if (body.family != AF_INET) return EntryRead::Ignored;
  if (body.dst_len > 32) return EntryRead::Malformed;
  RuleEntry entry;
  entry.table = body.table;
  entry.prefixLength = body.dst_len;
  // Only "permanent" may be set: inversion or a detached interface changes
  // what it matches.
  bool plain = body.action == FR_ACT_TO_TBL && body.src_len == 0 && body.tos == 0 &&
               (body.flags & ~static_cast<uint32_t>(FIB_RULE_PERMANENT)) == 0;
  bool whole = true;
  const bool fits = ForEachAttribute(attributes, [&](uint16_t type, ByteReader value) {
    uint32_t number = 0;
    switch (type) {
      case FRA_DST:
        whole = whole && ReadAddress(value, &entry.destination);
        break;
      case FRA_PRIORITY:
        whole = whole && ReadU32(value, &entry.priority);
        break;
      case FRA_TABLE:
        whole = whole && ReadU32(value, &entry.table);
        break;
      case FRA_PROTOCOL:
      case FRA_PAD:
        break;
      case FRA_SUPPRESS_PREFIXLEN:
      case FRA_SUPPRESS_IFGROUP:
        // -1: not set.
        plain = plain && ReadU32(value, &number) && number == 0xFFFFFFFFu;
        break;
      case FRA_FWMARK:
      case FRA_FWMASK:
        plain = plain && ReadU32(value, &number) && number == 0;
        break;
      default:  // any other selector: source, interface, mark, user, ports...
        plain = false;
        break;
    }
  });
  if (!fits || !whole) return EntryRead::Malformed;
  entry.destination &= PrefixMask(entry.prefixLength);
  entry.byDestinationOnly = plain;
  *rule = entry;
  return EntryRead::Read;
}

bool ReadRouteDump(const uint8_t* bytes, std::size_t length, uint32_t sequence,
                   std::vector<RouteEntry>* routes, bool* failed) {
  return ReadDump(bytes, length, sequence, failed, [&](const NetlinkMessage& message) {
    RouteEntry route;
    const EntryRead read = ReadRouteMessage(message, &route);
    if (read == EntryRead::Read) routes->push_back(route);
    if (read == EntryRead::Malformed) *failed = true;
  });
}

bool ReadRuleDump(const uint8_t* bytes, std::size_t length, uint32_t sequence,
                  std::vector<RuleEntry>* rules, bool* failed) {
  return ReadDump(bytes, length, sequence, failed, [&](const NetlinkMessage& message) {
    RuleEntry rule;
    const EntryRead read = ReadRuleMessage(message, &rule);
    if (read == EntryRead::Read) rules->push_back(rule);
    if (read == EntryRead::Malformed) *failed = true;
  });
}
