// The routing dumps' readers against bytes a kernel sent (fuzz/corpus/
// route_messages: the tables and rules of a namespace made for them), and
// the choice made over what they read.
#include "scanhost/discovery/route_messages.h"

#include <gtest/gtest.h>
#include <linux/netlink.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "scanhost/discovery/route_choice.h"
#include "tests/support/case_name.h"

namespace {

// The namespace's routes (besides its own subnet, local entries and a
// default route via 198.18.60.254):
//   table 100: 198.18.74.0/24 and 198.18.77.0/24
//   main: 198.18.70.0/24 metric 10 and metric 5, 198.18.70.128/25,
//         unreachable .71/24, prohibit .72/24, blackhole .73/24, throw
//         .74/24, .75/24 by two next hops, .76/24 for TOS 0x10 only
// and its rules: 100 "to 198.18.74.0/24 lookup 100", 200 "from 198.18.60.9
// to 198.18.77.0/24 lookup 100", and the three of every machine.
std::vector<uint8_t> Fixture(const std::string& name) {
  std::ifstream file(std::string(ROUTE_FIXTURES) + "/" + name, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

uint32_t Address(int a, int b, int c, int d) {
  return static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(b) << 16 |
         static_cast<uint32_t>(c) << 8 | static_cast<uint32_t>(d);
}

RoutingTables ReadFixtures() {
  RoutingTables tables;
  const std::vector<uint8_t> routes = Fixture("route_dump.bin");
  const std::vector<uint8_t> rules = Fixture("rule_dump.bin");
  bool failed = false;
  EXPECT_TRUE(ReadRouteDump(routes.data(), routes.size(), 1, &tables.routes, &failed));
  EXPECT_TRUE(ReadRuleDump(rules.data(), rules.size(), 2, &tables.rules, &failed));
  EXPECT_FALSE(failed);
  return tables;
}

TEST(RouteMessages, EveryIpv4RouteAndRuleOfTheDumps) {
  const RoutingTables tables = ReadFixtures();
  EXPECT_EQ(tables.routes.size(), 18u);  // 2 in table 100, 11 in main, 5 local
  ASSERT_EQ(tables.rules.size(), 5u);
  std::vector<uint32_t> priorities;
  for (const RuleEntry& rule : tables.rules) priorities.push_back(rule.priority);
  EXPECT_EQ(priorities, (std::vector<uint32_t>{0, 100, 200, 32766, 32767}));
  EXPECT_TRUE(tables.rules[1].byDestinationOnly);
  EXPECT_EQ(tables.rules[1].table, 100u);
  EXPECT_EQ(tables.rules[1].destination, Address(198, 18, 74, 0));
  EXPECT_EQ(tables.rules[1].prefixLength, 24);
  EXPECT_FALSE(tables.rules[2].byDestinationOnly);  // it looks at the source
  EXPECT_EQ(tables.rules[2].destination, Address(198, 18, 77, 0));
  for (const size_t i : {size_t{0}, size_t{3}, size_t{4}})
    EXPECT_TRUE(tables.rules[i].byDestinationOnly) << i;
}

struct FixtureCase {
  std::string name;
  uint32_t destination;
  // What the chosen route is: kind, prefix, metric, table; or no route /
  // ask alone.
  size_t special;  // 0: a route as below
  RouteKind kind;
  int prefixLength;
  uint32_t priority;
  uint32_t table;
};

const FixtureCase kFixtureCases[] = {
    {"lower_metric", Address(198, 18, 70, 5), 0, RouteKind::Unicast, 24, 5, 254},
    {"more_specific", Address(198, 18, 70, 200), 0, RouteKind::Unicast, 25, 0, 254},
    {"unreachable", Address(198, 18, 71, 1), 0, RouteKind::Unreachable, 24, 0, 254},
    {"prohibited", Address(198, 18, 72, 1), 0, RouteKind::Prohibited, 24, 0, 254},
    {"blackhole", Address(198, 18, 73, 1), 0, RouteKind::Blackhole, 24, 0, 254},
    {"rule_to_table_100", Address(198, 18, 74, 1), 0, RouteKind::Unicast, 24, 0, 100},
    {"tos_route_passed_over", Address(198, 18, 76, 1), 0, RouteKind::Unicast, 0, 0, 254},
    {"default_route", Address(198, 18, 90, 1), 0, RouteKind::Unicast, 0, 0, 254},
    {"own_subnet", Address(198, 18, 60, 9), 0, RouteKind::Unicast, 24, 0, 254},
    {"two_next_hops", Address(198, 18, 75, 1), kAskAlone, RouteKind::Other, 0, 0, 0},
    {"rule_by_source", Address(198, 18, 77, 1), kAskAlone, RouteKind::Other, 0, 0, 0},
    {"own_address", Address(198, 18, 60, 1), kAskAlone, RouteKind::Other, 0, 0, 0},
    {"subnet_broadcast", Address(198, 18, 60, 255), kAskAlone, RouteKind::Other, 0, 0, 0},
};

class RouteFixtureTable : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(RouteFixtureTable, ChoiceOverTheKernelsTables) {
  const FixtureCase& row = GetParam();
  const RoutingTables tables = ReadFixtures();
  const size_t chosen = RouteChooser(tables).Choose(row.destination);
  if (row.special != 0) {
    EXPECT_EQ(chosen, row.special);
    return;
  }
  ASSERT_LT(chosen, tables.routes.size());
  const RouteEntry& route = tables.routes[chosen];
  EXPECT_EQ(route.kind, row.kind);
  EXPECT_EQ(route.prefixLength, row.prefixLength);
  EXPECT_EQ(route.priority, row.priority);
  EXPECT_EQ(route.table, row.table);
  EXPECT_FALSE(route.unsure);
}

INSTANTIATE_TEST_SUITE_P(RouteMessages, RouteFixtureTable, ::testing::ValuesIn(kFixtureCases),
                         CaseName());

// Bytes that stop short, an attribute longer than its message, and an
// error instead of the dump: never read past them, and never taken whole.
TEST(RouteMessages, CutOrBrokenDumpsAreNotTakenWhole) {
  const std::vector<uint8_t> whole = Fixture("route_dump.bin");
  ASSERT_GT(whole.size(), 64u);
  std::vector<RouteEntry> routes;
  bool failed = false;
  // Cut before its end: the dump has not ended.
  EXPECT_FALSE(ReadRouteDump(whole.data(), whole.size() - 20, 1, &routes, &failed));
  // The first route's first attribute claims more than the message holds.
  std::vector<uint8_t> broken = whole;
  const size_t attribute = NLMSG_HDRLEN + 12;
  const uint16_t tooLong = 0x7000;
  std::memcpy(broken.data() + attribute, &tooLong, 2);
  routes.clear();
  failed = false;
  EXPECT_TRUE(ReadRouteDump(broken.data(), broken.size(), 1, &routes, &failed));
  EXPECT_TRUE(failed);
  // An error answer.
  std::vector<uint8_t> error(NLMSG_HDRLEN + sizeof(nlmsgerr), 0);
  nlmsghdr header{};
  header.nlmsg_len = static_cast<uint32_t>(error.size());
  header.nlmsg_type = NLMSG_ERROR;
  header.nlmsg_seq = 2;
  std::memcpy(error.data(), &header, sizeof header);
  const int code = -95;
  std::memcpy(error.data() + NLMSG_HDRLEN, &code, sizeof code);
  std::vector<RuleEntry> rules;
  failed = false;
  EXPECT_TRUE(ReadRuleDump(error.data(), error.size(), 2, &rules, &failed));
  EXPECT_TRUE(failed);
}

}  // namespace
