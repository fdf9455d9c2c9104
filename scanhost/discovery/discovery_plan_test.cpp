// Discovery's plan as tables: which way each address is asked and which
// answers mean up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scanhost/discovery/discovery_plan.h"
#include "tests/support/case_name.h"
#include "util/byte_order.h"

namespace {

LocalInterface Interface(const char* name, uint32_t local, int prefix, bool arp) {
  LocalInterface each;
  each.name = name;
  each.local = local;
  each.prefixLength = prefix;
  each.arp = arp;
  return each;
}

const std::vector<LocalInterface> kInterfaces{
    Interface("lo", AddressOf(127, 0, 0, 1), 8, false),
    Interface("eth0", AddressOf(198, 18, 5, 1), 24, true),
    Interface("eth1", AddressOf(198, 18, 64, 1), 18, true),
    Interface("tun0", AddressOf(198, 18, 9, 1), 24, false),
    Interface("peer0", AddressOf(198, 18, 10, 1), 31, true),
};

struct ClassifyCase {
  std::string name;
  std::string device;
  uint32_t address;
  std::string expected;  // the interface that asks by ARP, or "" off-link
};

const ClassifyCase kClassify[] = {
    {"on_a_slash_24", "", AddressOf(198, 18, 5, 10), "eth0"},
    {"longest_prefix_wins", "", AddressOf(198, 18, 5, 200), "eth0"},
    {"wider_subnet", "", AddressOf(198, 18, 77, 3), "eth1"},
    {"own_address_answers_over_loopback", "", AddressOf(198, 18, 5, 1), ""},
    {"routed_elsewhere", "", AddressOf(198, 19, 0, 7), ""},
    {"loopback_has_no_arp", "", AddressOf(127, 0, 0, 9), ""},
    {"tunnel_has_no_arp", "", AddressOf(198, 18, 9, 20), ""},
    {"point_to_point_slash_31", "", AddressOf(198, 18, 10, 0), ""},
    {"chosen_interface", "eth1", AddressOf(198, 18, 77, 3), "eth1"},
    {"chosen_interface_only", "eth1", AddressOf(198, 18, 5, 10), ""},
    {"other_interface_off_link", "eth0", AddressOf(198, 18, 77, 3), ""},
};

class ClassifyTable : public ::testing::TestWithParam<ClassifyCase> {};

TEST_P(ClassifyTable, AsksByArpOnlyOnAttachedSubnets) {
  const ClassifyCase& row = GetParam();
  DiscoveryPlan plan;
  std::string error;
  ASSERT_TRUE(PlanDiscovery(kInterfaces, row.device, &plan, &error)) << error;
  const size_t subnet = ClassifyAddress(plan, row.address);
  const std::string seen =
      subnet == kOffLink ? "" : plan.interfaces[plan.onLink[subnet].interface].name;
  EXPECT_EQ(seen, row.expected);
}

INSTANTIATE_TEST_SUITE_P(Discovery, ClassifyTable, ::testing::ValuesIn(kClassify), CaseName());

TEST(DiscoveryPlan, AnUnknownInterfaceIsNamedInOneLine) {
  DiscoveryPlan plan;
  std::string error;
  EXPECT_FALSE(PlanDiscovery(kInterfaces, "eth9", &plan, &error));
  EXPECT_EQ(error, "-e: no interface named 'eth9' (see ip link)");
}

struct AnswerCase {
  std::string name;
  ProbeAnswer answer;
  bool up;
};

const AnswerCase kAnswers[] = {
    {"echo_reply", ProbeAnswer::EchoReply, true},
    {"syn_ack", ProbeAnswer::TcpSynAck, true},
    {"reset_of_a_closed_port", ProbeAnswer::TcpReset, true},
    {"arp_reply", ProbeAnswer::ArpReply, true},
    {"neighbour_table", ProbeAnswer::NeighbourFound, true},
    {"connected", ProbeAnswer::Connected, true},
    {"connection_refused", ProbeAnswer::Refused, true},
    {"icmp_unreachable", ProbeAnswer::Unreachable, false},
    {"no_answer", ProbeAnswer::NoAnswer, false},
    {"local_failure_is_no_answer", ProbeAnswer::LocalFailure, false},
};

class AnswerTable : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(AnswerTable, AnyAnswerFromTheHostCountsAsUp) {
  EXPECT_EQ(CountsAsUp(GetParam().answer), GetParam().up);
}

INSTANTIATE_TEST_SUITE_P(Discovery, AnswerTable, ::testing::ValuesIn(kAnswers), CaseName());

}  // namespace
