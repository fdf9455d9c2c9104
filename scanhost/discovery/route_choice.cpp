// RouteChooser: the kernel's route lookup over the tables read once.
#include "scanhost/discovery/route_choice.h"

#include <algorithm>

namespace {

// Addresses the kernel treats before its tables (this network, loopback,
// multicast and above): always asked alone.
bool SpecialAddress(uint32_t address) {
  const uint32_t first = address >> 24;
  return first == 0 || first == 127 || first >= 224;
}

}  // namespace

RouteChooser::RouteChooser(const RoutingTables& tables)
    : routes_(tables.routes), routeCount_(tables.routes.size()) {
  for (size_t i = 0; i < routes_.size(); ++i) {
    const RouteEntry& route = routes_[i];
    // A route for one type of service never takes the probes (TOS 0).
    if (route.typeOfService) continue;
    Table& table = tables_[route.table];
    auto level = std::find_if(table.levels.begin(), table.levels.end(),
                              [&](const PrefixLevel& l) { return l.length == route.prefixLength; });
    if (level == table.levels.end()) {
      table.levels.push_back(PrefixLevel{route.prefixLength, {}});
      level = table.levels.end() - 1;
    }
    // The lowest metric wins; among equal ones the first listed, as the
    // kernel keeps them.
    const auto [at, added] = level->routes.emplace(route.destination, i);
    if (!added && route.priority < routes_[at->second].priority) at->second = i;
    if (route.prefixLength == 0 && route.kind == RouteKind::Unicast) ++table.unicastDefaults;
  }
  for (auto& [id, table] : tables_)
    std::sort(table.levels.begin(), table.levels.end(),
              [](const PrefixLevel& a, const PrefixLevel& b) { return a.length > b.length; });
  std::vector<RuleEntry> rules = tables.rules;
  // A kernel without policy rules looks in the local table, then the main.
  if (rules.empty()) rules = {RuleEntry{0, 255, true, 0, 0}, RuleEntry{32766, 254, true, 0, 0}};
  std::stable_sort(rules.begin(), rules.end(),
                   [](const RuleEntry& a, const RuleEntry& b) { return a.priority < b.priority; });
  for (const RuleEntry& rule : rules)
    rules_.push_back(
        {rule.table, rule.destination, PrefixMask(rule.prefixLength), rule.byDestinationOnly});
}

size_t RouteChooser::Lookup(uint32_t table, uint32_t destination) const {
  const auto found = tables_.find(table);
  if (found == tables_.end()) return kNoRoute;
  for (const PrefixLevel& level : found->second.levels) {
    const auto route = level.routes.find(destination & PrefixMask(level.length));
    if (route == level.routes.end()) continue;
    // Among several default routes the kernel prefers one whose gateway
    // answers: not a matter of the address.
    if (level.length == 0 && found->second.unicastDefaults > 1) return kAskAlone;
    return route->second;
  }
  return kNoRoute;
}

size_t RouteChooser::Choose(uint32_t destination) const {
  if (SpecialAddress(destination)) return kAskAlone;
  for (const Rule& rule : rules_) {
    if ((destination & rule.mask) != rule.destination) continue;
    if (!rule.byDestinationOnly) return kAskAlone;
    const size_t route = Lookup(rule.table, destination);
    if (route == kAskAlone) return kAskAlone;
    // Nothing there, or a throw: the next rule.
    if (route == kNoRoute || routes_[route].kind == RouteKind::Throw) continue;
    if (routes_[route].unsure || routes_[route].kind == RouteKind::Other) return kAskAlone;
    return route;
  }
  return kNoRoute;
}
