// The reading of ARP seen on an on-link subnet as a table of replies and
// forgeries: only a reply to our own request, from the owner of an address
// of that very subnet and sent from the hardware address it names, is heard.
#include "scanhost/discovery/link_answers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "link_layer/arp_packet.h"
#include "tests/support/case_name.h"
#include "util/byte_order.h"

namespace {

using Hardware = std::array<uint8_t, 6>;
const Hardware kOurs0{0x02, 0, 0, 0, 0, 0x01};
const Hardware kOurs1{0x02, 0, 0, 0, 0, 0x02};
const Hardware kHost{0x02, 0, 0, 0, 0, 0x10};
const Hardware kThird{0x02, 0, 0, 0, 0, 0x66};
const Hardware kBroadcast{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// Two on-link subnets: 198.18.5.0/24 (0) and 198.18.64.0/18 (1).
DiscoveryPlan Plan() {
  std::vector<LocalInterface> interfaces(2);
  interfaces[0].name = "eth0";
  interfaces[0].local = AddressOf(198, 18, 5, 1);
  interfaces[0].prefixLength = 24;
  interfaces[0].arp = true;
  std::copy(kOurs0.begin(), kOurs0.end(), interfaces[0].hardware);
  interfaces[1].name = "eth1";
  interfaces[1].local = AddressOf(198, 18, 64, 1);
  interfaces[1].prefixLength = 18;
  interfaces[1].arp = true;
  std::copy(kOurs1.begin(), kOurs1.end(), interfaces[1].hardware);
  DiscoveryPlan plan;
  std::string error;
  PlanDiscovery(interfaces, "", &plan, &error);
  return plan;
}

// An ARP body, every field given.
std::vector<uint8_t> ArpBodyOf(uint16_t operation, const Hardware& senderHardware, uint32_t sender,
                               const Hardware& targetHardware, uint32_t target) {
  std::vector<uint8_t> body{0x00, 0x01, 0x08, 0x00, 6, 4, 0, static_cast<uint8_t>(operation)};
  const auto put = [&body](const Hardware& hardware, uint32_t address) {
    body.insert(body.end(), hardware.begin(), hardware.end());
    for (int shift = 24; shift >= 0; shift -= 8)
      body.push_back(static_cast<uint8_t>(address >> shift));
  };
  put(senderHardware, sender);
  put(targetHardware, target);
  return body;
}

// The reply of `sender` (kHost) to our request on subnet 0.
std::vector<uint8_t> ReplyFrom(uint32_t sender) {
  return ArpBodyOf(kArpReply, kHost, sender, kOurs0, AddressOf(198, 18, 5, 1));
}

std::vector<uint8_t> Joined(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t size) {
  bytes.resize(size);
  return bytes;
}

struct ArpCase {
  std::string name;
  std::vector<uint8_t> bytes;
  Hardware linkSource;
  size_t subnet;
  bool heard;
};

const uint32_t kOwner = AddressOf(198, 18, 5, 10);

const ArpCase kArp[] = {
    {"reply_to_our_request", ReplyFrom(kOwner), kHost, 0, true},
    {"reply_padded_to_a_frame", Joined(ReplyFrom(kOwner), std::vector<uint8_t>(18, 0)), kHost, 0,
     true},
    {"reply_on_the_wider_subnet",
     ArpBodyOf(kArpReply, kHost, AddressOf(198, 18, 77, 3), kOurs1, AddressOf(198, 18, 64, 1)),
     kHost, 1, true},
    {"gratuitous_request", ArpBodyOf(kArpRequest, kHost, kOwner, Hardware{}, kOwner), kHost, 0,
     false},
    {"gratuitous_reply", ArpBodyOf(kArpReply, kHost, kOwner, kBroadcast, kOwner), kHost, 0, false},
    {"third_partys_request",
     ArpBodyOf(kArpRequest, kHost, kOwner, Hardware{}, AddressOf(198, 18, 5, 77)), kHost, 0, false},
    {"request_to_us", ArpBodyOf(kArpRequest, kHost, kOwner, Hardware{}, AddressOf(198, 18, 5, 1)),
     kHost, 0, false},
    {"reply_to_another_address",
     ArpBodyOf(kArpReply, kHost, kOwner, kOurs0, AddressOf(198, 18, 5, 2)), kHost, 0, false},
    {"reply_to_another_hardware_address",
     ArpBodyOf(kArpReply, kHost, kOwner, kThird, AddressOf(198, 18, 5, 1)), kHost, 0, false},
    {"reply_to_the_other_interface",
     ArpBodyOf(kArpReply, kHost, kOwner, kOurs1, AddressOf(198, 18, 64, 1)), kHost, 0, false},
    {"link_source_differs_from_the_sender", ReplyFrom(kOwner), kThird, 0, false},
    {"broadcast_sender", ArpBodyOf(kArpReply, kBroadcast, kOwner, kOurs0, AddressOf(198, 18, 5, 1)),
     kBroadcast, 0, false},
    {"sender_of_another_subnet_on_this_link", ReplyFrom(AddressOf(198, 18, 77, 3)), kHost, 0,
     false},
    {"our_own_address", ReplyFrom(AddressOf(198, 18, 5, 1)), kHost, 0, false},
    {"routed_address", ReplyFrom(AddressOf(198, 19, 0, 7)), kHost, 0, false},
    {"cut_short", Cut(ReplyFrom(kOwner), 27), kHost, 0, false},
};

class ArpTable : public ::testing::TestWithParam<ArpCase> {};

TEST_P(ArpTable, OnlyAReplyToOurRequestFromItsOwnerIsHeard) {
  const ArpCase& row = GetParam();
  const DiscoveryPlan plan = Plan();
  HeardAnswer heard{};
  ASSERT_EQ(ReadArpReply(row.bytes.data(), row.bytes.size(), row.linkSource.data(), plan,
                         row.subnet, &heard),
            row.heard);
  if (!row.heard) return;
  EXPECT_EQ(heard.address, AddressOf(row.bytes[14], row.bytes[15], row.bytes[16], row.bytes[17]));
  EXPECT_EQ(ClassifyAddress(plan, heard.address), row.subnet);
  EXPECT_EQ(static_cast<int>(heard.answer), static_cast<int>(ProbeAnswer::ArpReply));
}

INSTANTIATE_TEST_SUITE_P(Discovery, ArpTable, ::testing::ValuesIn(kArp), CaseName());

TEST(LinkAnswers, InAddrFormIsNetworkOrderInMemory) {
  const uint32_t form = InAddrForm(AddressOf(198, 18, 5, 10));
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&form);
  EXPECT_EQ(bytes[0], 198);
  EXPECT_EQ(bytes[3], 10);
  EXPECT_EQ(HostOrder(form), AddressOf(198, 18, 5, 10));
}

}  // namespace
