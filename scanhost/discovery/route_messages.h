// rtnetlink messages of the kernel's routing: the requests for every IPv4
// route of every table and for the policy rules, and the reading of their
// entries. Pure code over link_layer's framing; every read is bounded by
// the message. Addresses are host-order numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "link_layer/netlink_messages.h"

// The network bits of a prefix of that length.
inline uint32_t PrefixMask(int prefixLength) {
  if (prefixLength <= 0) return 0;
  if (prefixLength >= 32) return 0xFFFFFFFFu;
  return ~(0xFFFFFFFFu >> prefixLength);
}

NetlinkRequest RouteDumpRequest(uint32_t sequence);
NetlinkRequest RuleDumpRequest(uint32_t sequence);

// What a route does with what it matches.
enum class RouteKind {
  Unicast,      // sent by it, from a source that is the route's own
  Unreachable,  // refused: host unreachable
  Prohibited,   // refused: administratively prohibited
  Blackhole,    // dropped
  Throw,        // the lookup goes on with the next rule
  Other,        // local, broadcast, multicast, NAT...: the kernel decides
};

// One IPv4 route (RTM_NEWROUTE).
struct RouteEntry {
  uint32_t table = 0;
  uint32_t destination = 0;
  int prefixLength = 0;
  uint32_t priority = 0;  // the metric: lower wins among equal prefixes
  RouteKind kind = RouteKind::Other;
  bool typeOfService = false;  // matches only packets of that TOS
  // Its answer may depend on more than the destination's prefix: several
  // next hops, a next-hop object, or a next hop that is dead or down.
  bool unsure = false;
};
// How one message of a dump was read: an entry, something else (another
// family, a cached clone), or bytes that do not hold together.
enum class EntryRead { Read, Ignored, Malformed };
EntryRead ReadRouteMessage(const NetlinkMessage& message, RouteEntry* route);

// One IPv4 policy rule (RTM_NEWRULE).
struct RuleEntry {
  uint32_t priority = 0;
  uint32_t table = 0;
  // A "lookup TABLE" rule whose only selector, if any, is the destination:
  // its choice depends on nothing but the address.
  bool byDestinationOnly = false;
  uint32_t destination = 0;
  int prefixLength = 0;  // of the destination selector; 0 matches all
};
EntryRead ReadRuleMessage(const NetlinkMessage& message, RuleEntry* rule);

// One datagram of the answer to the dump of `sequence`: its routes (or
// rules) are added. True once the dump's end came; *failed when the kernel
// answered with an error instead, or an entry was malformed (a table read
// in part would choose wrongly).
bool ReadRouteDump(const uint8_t* bytes, std::size_t length, uint32_t sequence,
                   std::vector<RouteEntry>* routes, bool* failed);
bool ReadRuleDump(const uint8_t* bytes, std::size_t length, uint32_t sequence,
                  std::vector<RuleEntry>* rules, bool* failed);
