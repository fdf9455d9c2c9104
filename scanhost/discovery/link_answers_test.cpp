// The reading of ARP seen on an on-link subnet: only an owner of an address
// of that very subnet is heard.
#include "scanhost/discovery/link_answers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link_layer/arp_packet.h"
#include "tests/support/case_name.h"

namespace {

constexpr uint32_t Address(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
  return static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(b) << 16 |
         static_cast<uint32_t>(c) << 8 | d;
}

// Two on-link subnets: 198.18.5.0/24 (0) and 198.18.64.0/18 (1).
DiscoveryPlan Plan() {
  std::vector<LocalInterface> interfaces(2);
  interfaces[0].name = "eth0";
  interfaces[0].local = Address(198, 18, 5, 1);
  interfaces[0].prefixLength = 24;
  interfaces[0].arp = true;
  interfaces[1].name = "eth1";
  interfaces[1].local = Address(198, 18, 64, 1);
  interfaces[1].prefixLength = 18;
  interfaces[1].arp = true;
  DiscoveryPlan plan;
  std::string error;
  PlanDiscovery(interfaces, "", &plan, &error);
  return plan;
}

// An ARP body sent by `sender`.
std::vector<uint8_t> ArpFrom(uint32_t sender, size_t size = kArpPacketSize) {
  const uint8_t hardware[6] = {0x02, 0, 0, 0, 0, 0x10};
  const ArpPacket packet = BuildArpRequest(hardware, InAddrForm(sender), InAddrForm(Address(198, 18, 5, 1)));
  return std::vector<uint8_t>(packet.begin(), packet.begin() + static_cast<long>(size));
}

struct ArpCase {
  std::string name;
  uint32_t sender;
  size_t subnet;
  bool heard;
  size_t size = kArpPacketSize;
};

const ArpCase kArp[] = {
    {"owner_on_its_subnet", Address(198, 18, 5, 10), 0, true},
    {"owner_on_the_wider_subnet", Address(198, 18, 77, 3), 1, true},
    {"sender_of_another_subnet_on_this_link", Address(198, 18, 77, 3), 0, false},
    {"our_own_address", Address(198, 18, 5, 1), 0, false},
    {"routed_address", Address(198, 19, 0, 7), 0, false},
    {"cut_short", Address(198, 18, 5, 10), 0, false, 20},
};

class ArpTable : public ::testing::TestWithParam<ArpCase> {};

TEST_P(ArpTable, OnlyAnOwnerOfThatSubnetIsHeard) {
  const ArpCase& row = GetParam();
  const DiscoveryPlan plan = Plan();
  const std::vector<uint8_t> bytes = ArpFrom(row.sender, row.size);
  HeardAnswer heard{};
  ASSERT_EQ(ReadArpFromSubnet(bytes.data(), bytes.size(), plan, row.subnet, &heard), row.heard);
  if (!row.heard) return;
  EXPECT_EQ(heard.address, row.sender);
  EXPECT_EQ(static_cast<int>(heard.answer), static_cast<int>(ProbeAnswer::ArpReply));
}

INSTANTIATE_TEST_SUITE_P(Discovery, ArpTable, ::testing::ValuesIn(kArp), CaseName());

TEST(LinkAnswers, InAddrFormIsNetworkOrderInMemory) {
  const uint32_t form = InAddrForm(Address(198, 18, 5, 10));
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&form);
  EXPECT_EQ(bytes[0], 198);
  EXPECT_EQ(bytes[3], 10);
  EXPECT_EQ(HostOrder(form), Address(198, 18, 5, 10));
}

}  // namespace
