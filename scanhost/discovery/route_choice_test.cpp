// RouteChooser against tables made by hand: the rules in order, the longest
// prefix, the lowest metric, the kinds of route, and where an address must
// be asked alone.
#include "scanhost/discovery/route_choice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/case_name.h"

namespace {

constexpr uint32_t kLocal = 255;
constexpr uint32_t kMain = 254;
constexpr uint32_t kDefault = 253;

uint32_t Address(int a, int b, int c, int d) {
  return static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(b) << 16 |
         static_cast<uint32_t>(c) << 8 | static_cast<uint32_t>(d);
}

RouteEntry Route(uint32_t table, uint32_t destination, int length, RouteKind kind,
                 uint32_t priority = 0) {
  RouteEntry route;
  route.table = table;
  route.destination = destination;
  route.prefixLength = length;
  route.kind = kind;
  route.priority = priority;
  return route;
}

RuleEntry Rule(uint32_t priority, uint32_t table, bool byDestinationOnly = true,
               uint32_t destination = 0, int length = 0) {
  return RuleEntry{priority, table, byDestinationOnly, destination, length};
}

const std::vector<RuleEntry> kDefaultRules{Rule(0, kLocal), Rule(32766, kMain),
                                           Rule(32767, kDefault)};

// The routes every case shares; the cases name them by index.
std::vector<RouteEntry> SharedRoutes() {
  std::vector<RouteEntry> routes{
      Route(kLocal, Address(198, 18, 0, 1), 32, RouteKind::Other),       // 0 local
      Route(kMain, Address(198, 18, 0, 0), 24, RouteKind::Unicast),      // 1
      Route(kMain, Address(198, 19, 0, 0), 16, RouteKind::Unicast, 20),  // 2
      Route(kMain, Address(198, 19, 0, 0), 16, RouteKind::Unicast, 10),  // 3 lower metric
      Route(kMain, Address(198, 19, 5, 0), 24, RouteKind::Unicast),      // 4 more specific
      Route(kMain, Address(198, 19, 6, 1), 32, RouteKind::Unreachable),  // 5
      Route(kMain, Address(198, 19, 7, 0), 24, RouteKind::Prohibited),   // 6
      Route(kMain, Address(198, 19, 8, 0), 24, RouteKind::Blackhole),    // 7
      Route(kMain, Address(198, 19, 9, 0), 24, RouteKind::Throw),        // 8
      Route(kDefault, Address(198, 19, 9, 0), 24, RouteKind::Unicast),   // 9
      Route(kMain, Address(198, 19, 10, 0), 24, RouteKind::Unicast),     // 10 multipath
      Route(kMain, Address(198, 19, 11, 0), 24, RouteKind::Unicast),     // 11 TOS only
      Route(100, Address(198, 19, 12, 0), 24, RouteKind::Unicast),       // 12 table 100
      Route(kMain, Address(198, 19, 13, 255), 32, RouteKind::Other),     // 13 broadcast
  };
  routes[10].unsure = true;
  routes[11].typeOfService = true;
  return routes;
}

struct ChoiceCase {
  std::string name;
  std::vector<RuleEntry> rules;
  std::vector<RouteEntry> extraRoutes;
  uint32_t destination;
  size_t expected;
};

const std::vector<RuleEntry> kRuleTo100{Rule(0, kLocal),
                                        Rule(100, 100, true, Address(198, 19, 12, 0), 24),
                                        Rule(32766, kMain), Rule(32767, kDefault)};
const std::vector<RuleEntry> kRuleFrom{Rule(0, kLocal),
                                       Rule(200, 100, false, Address(198, 19, 14, 0), 24),
                                       Rule(32766, kMain), Rule(32767, kDefault)};
const std::vector<RuleEntry> kRuleFromAll{Rule(0, kLocal), Rule(200, 100, false),
                                          Rule(32766, kMain), Rule(32767, kDefault)};
// Listed out of order: the kernel goes by priority.
const std::vector<RuleEntry> kShuffled{Rule(32767, kDefault), Rule(32766, kMain),
                                       Rule(50, 100, true, Address(198, 19, 0, 0), 16),
                                       Rule(0, kLocal)};

const ChoiceCase kChoices[] = {
    {"connected_subnet", kDefaultRules, {}, Address(198, 18, 0, 7), 1},
    {"own_address_by_the_local_table_is_asked",
     kDefaultRules,
     {},
     Address(198, 18, 0, 1),
     kAskAlone},
    {"lowest_metric_of_equal_prefixes", kDefaultRules, {}, Address(198, 19, 200, 1), 3},
    {"more_specific_route", kDefaultRules, {}, Address(198, 19, 5, 9), 4},
    {"unreachable_host_route", kDefaultRules, {}, Address(198, 19, 6, 1), 5},
    {"beside_the_unreachable_host", kDefaultRules, {}, Address(198, 19, 6, 2), 3},
    {"prohibited", kDefaultRules, {}, Address(198, 19, 7, 1), 6},
    {"blackhole", kDefaultRules, {}, Address(198, 19, 8, 1), 7},
    {"throw_goes_on_to_the_default_table", kDefaultRules, {}, Address(198, 19, 9, 1), 9},
    {"several_next_hops_are_asked", kDefaultRules, {}, Address(198, 19, 10, 1), kAskAlone},
    {"a_tos_route_never_takes_the_probes", kDefaultRules, {}, Address(198, 19, 11, 1), 3},
    {"broadcast_entry_is_asked", kDefaultRules, {}, Address(198, 19, 13, 255), kAskAlone},
    {"no_route_anywhere", kDefaultRules, {}, Address(198, 20, 0, 1), kNoRoute},
    {"table_no_rule_names", kDefaultRules, {}, Address(198, 19, 12, 1), 3},
    {"rule_by_destination_to_its_table", kRuleTo100, {}, Address(198, 19, 12, 1), 12},
    {"rule_by_destination_elsewhere", kRuleTo100, {}, Address(198, 19, 13, 1), 3},
    {"rule_by_source_asks_within_its_destination",
     kRuleFrom,
     {},
     Address(198, 19, 14, 1),
     kAskAlone},
    {"rule_by_source_leaves_other_addresses", kRuleFrom, {}, Address(198, 19, 15, 1), 3},
    {"rule_by_source_for_all_asks_everything",
     kRuleFromAll,
     {},
     Address(198, 19, 15, 1),
     kAskAlone},
    {"rule_whose_table_has_nothing_falls_through", kShuffled, {}, Address(198, 19, 15, 1), 3},
    {"rules_by_priority_not_by_listing", kShuffled, {}, Address(198, 19, 12, 1), 12},
    {"no_rules_local_then_main", {}, {}, Address(198, 19, 5, 9), 4},
    {"several_default_routes_are_asked",
     kDefaultRules,
     {Route(kMain, 0, 0, RouteKind::Unicast, 1), Route(kMain, 0, 0, RouteKind::Unicast, 2)},
     Address(198, 20, 0, 1),
     kAskAlone},
    {"one_default_route",
     kDefaultRules,
     {Route(kMain, 0, 0, RouteKind::Unicast)},
     Address(198, 20, 0, 1),
     14},
    {"loopback_is_asked", kDefaultRules, {}, Address(127, 0, 0, 1), kAskAlone},
    {"multicast_is_asked", kDefaultRules, {}, Address(224, 0, 0, 1), kAskAlone},
};

class RouteChoiceTable : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(RouteChoiceTable, ChoosesTheKernelsRoute) {
  const ChoiceCase& row = GetParam();
  RoutingTables tables{SharedRoutes(), row.rules};
  tables.routes.insert(tables.routes.end(), row.extraRoutes.begin(), row.extraRoutes.end());
  const RouteChooser chooser(tables);
  EXPECT_EQ(chooser.Choose(row.destination), row.expected);
}

INSTANTIATE_TEST_SUITE_P(RouteChoice, RouteChoiceTable, ::testing::ValuesIn(kChoices), CaseName());

}  // namespace
