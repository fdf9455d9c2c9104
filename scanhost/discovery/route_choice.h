// Which addresses share the kernel's answer on their route: the kernel's own
// lookup (the policy rules in order, the longest prefix of each table they
// name, the lowest metric among equal prefixes) done over the tables read
// once. A unicast route gives every address it takes the same source, an
// unreachable, prohibited or blackhole route the same refusal, so the
// kernel is asked once per route. Where the answer may depend on more than
// the destination (a rule with another selector, several next hops, a dead
// next hop, several default routes, a local or broadcast route) the
// address is asked alone. Pure code; addresses are host order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "scanhost/discovery/route_messages.h"

struct RoutingTables {
  std::vector<RouteEntry> routes;
  std::vector<RuleEntry> rules;
};

// The route an address takes, as an index into RoutingTables::routes;
// kNoRoute when no table has one (the kernel refuses it as unreachable);
// kAskAlone when the kernel must be asked for this address alone.
constexpr size_t kNoRoute = static_cast<size_t>(-1);
constexpr size_t kAskAlone = static_cast<size_t>(-2);

class RouteChooser {
 public:
  explicit RouteChooser(const RoutingTables& tables);

  size_t Choose(uint32_t destination) const;

  size_t RouteCount() const { return routeCount_; }

 private:
  // One prefix length of one table: the winning route of each prefix.
  struct PrefixLevel {
    int length;
    std::unordered_map<uint32_t, size_t> routes;
  };
  struct Table {
    std::vector<PrefixLevel> levels;  // longest first
    size_t unicastDefaults = 0;       // several: the kernel picks among them
  };
  struct Rule {
    uint32_t table;
    uint32_t destination;
    uint32_t mask;
    bool byDestinationOnly;
  };

  // The route of `destination` in `table`, kNoRoute when none matches.
  size_t Lookup(uint32_t table, uint32_t destination) const;

  std::vector<RouteEntry> routes_;
  std::vector<Rule> rules_;  // in the order the kernel tries them
  std::unordered_map<uint32_t, Table> tables_;
  size_t routeCount_ = 0;
};
