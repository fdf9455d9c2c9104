// The pure parts of discovery as tables: which way each address is asked,
// which answers mean up, the sweep's pace, the probe bytes and the Ping
// column's text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scanhost/discovery/discovery_plan.h"
#include "scanhost/discovery/ping_text.h"
#include "scanhost/discovery/probe_packets.h"
#include "tests/support/case_name.h"

namespace {

constexpr uint32_t Address(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
  return static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(b) << 16 |
         static_cast<uint32_t>(c) << 8 | d;
}

LocalInterface Interface(const char* name, uint32_t local, int prefix, bool arp) {
  LocalInterface each;
  each.name = name;
  each.local = local;
  each.prefixLength = prefix;
  each.arp = arp;
  return each;
}

const std::vector<LocalInterface> kInterfaces{
    Interface("lo", Address(127, 0, 0, 1), 8, false),
    Interface("eth0", Address(198, 18, 5, 1), 24, true),
    Interface("eth1", Address(198, 18, 64, 1), 18, true),
    Interface("tun0", Address(198, 18, 9, 1), 24, false),
    Interface("peer0", Address(198, 18, 10, 1), 31, true),
};

struct ClassifyCase {
  std::string name;
  std::string device;
  uint32_t address;
  std::string expected;  // the interface that asks by ARP, or "" off-link
};

const ClassifyCase kClassify[] = {
    {"on_a_slash_24", "", Address(198, 18, 5, 10), "eth0"},
    {"longest_prefix_wins", "", Address(198, 18, 5, 200), "eth0"},
    {"wider_subnet", "", Address(198, 18, 77, 3), "eth1"},
    {"own_address_answers_over_loopback", "", Address(198, 18, 5, 1), ""},
    {"routed_elsewhere", "", Address(198, 19, 0, 7), ""},
    {"loopback_has_no_arp", "", Address(127, 0, 0, 9), ""},
    {"tunnel_has_no_arp", "", Address(198, 18, 9, 20), ""},
    {"point_to_point_slash_31", "", Address(198, 18, 10, 0), ""},
    {"chosen_interface", "eth1", Address(198, 18, 77, 3), "eth1"},
    {"chosen_interface_only", "eth1", Address(198, 18, 5, 10), ""},
    {"other_interface_off_link", "eth0", Address(198, 18, 77, 3), ""},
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

struct PaceCase {
  std::string name;
  double rate;
  int64_t elapsedMicros;
  uint64_t total;
  uint64_t due;
};

const PaceCase kPace[] = {
    {"first_at_once", 1000, 0, 10, 1},
    {"not_before_its_time", 1000, 999, 10, 1},
    {"second_after_a_millisecond", 1000, 1000, 10, 2},
    {"never_past_the_total", 1000, 60000000, 10, 10},
    {"empty_pass", 1000, 5000, 0, 0},
    {"slow_rate", 0.5, 1999999, 10, 1},
    {"slow_rate_second", 0.5, 2000000, 10, 2},
};

class PaceTable : public ::testing::TestWithParam<PaceCase> {};

TEST_P(PaceTable, ProbesDueAtTheRate) {
  const PaceCase& row = GetParam();
  SweepPace pace = kDefaultSweepPace;
  pace.addressesPerSecond = row.rate;
  EXPECT_EQ(ProbesDue(pace, row.elapsedMicros, row.total), row.due);
}

INSTANTIATE_TEST_SUITE_P(Discovery, PaceTable, ::testing::ValuesIn(kPace), CaseName());

struct LastWaitCase {
  std::string name;
  int64_t slowest;
  bool anyAnswer;
  int64_t wait;
};

const LastWaitCase kLastWaits[] = {
    {"nothing_answered", 0, false, 1000000},
    {"quick_answers_half_a_second", 300, true, 500000},
    {"eight_round_trips", 90000, true, 720000},
    {"never_beyond_the_wait", 400000, true, 1000000},
};

class LastWaitTable : public ::testing::TestWithParam<LastWaitCase> {};

TEST_P(LastWaitTable, FollowsTheSlowestAnswer) {
  const LastWaitCase& row = GetParam();
  EXPECT_EQ(LastWaitMicros(kDefaultSweepPace, row.slowest, row.anyAnswer), row.wait);
}

INSTANTIATE_TEST_SUITE_P(Discovery, LastWaitTable, ::testing::ValuesIn(kLastWaits), CaseName());

TEST(DiscoveryPace, RateOptionOnlyLowersTheDefault) {
  EXPECT_EQ(PaceFor(0).addressesPerSecond, kDefaultSweepPace.addressesPerSecond);
  EXPECT_EQ(PaceFor(100).addressesPerSecond, 100);
  EXPECT_EQ(PaceFor(1e6).addressesPerSecond, kDefaultSweepPace.addressesPerSecond);
}

struct PingCase {
  std::string name;
  uint32_t microseconds;
  std::string text;
};

const PingCase kPing[] = {
    {"nothing_sent", kNoRoundTrip, ""},
    {"zero", 0, "<1 ms"},
    {"just_under_one", 999, "<1 ms"},
    {"one", 1000, "1 ms"},
    {"cut_not_rounded", 12999, "12 ms"},
    {"seconds", 1234567, "1234 ms"},
};

class PingTable : public ::testing::TestWithParam<PingCase> {};

TEST_P(PingTable, WholeMilliseconds) {
  EXPECT_EQ(PingText(GetParam().microseconds), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Discovery, PingTable, ::testing::ValuesIn(kPing), CaseName());

// An IPv4 header (20 bytes, no options) for `protocol` from `source`.
std::vector<uint8_t> Ipv4Header(uint8_t protocol, uint32_t source, uint8_t versionAndLength = 0x45,
                                uint16_t fragment = 0) {
  return {versionAndLength, 0, 0, 0, 0, 0, static_cast<uint8_t>(fragment >> 8),
          static_cast<uint8_t>(fragment), 64, protocol, 0, 0,
          static_cast<uint8_t>(source >> 24), static_cast<uint8_t>(source >> 16),
          static_cast<uint8_t>(source >> 8), static_cast<uint8_t>(source), 198, 18, 6, 1};
}

// Our request turned into the reply a host sends back (type 0).
std::vector<uint8_t> EchoReplyOf(const EchoRequest& request) {
  std::vector<uint8_t> reply(request.begin(), request.end());
  reply[0] = 0;
  return reply;
}

struct EchoCase {
  std::string name;
  std::vector<uint8_t> bytes;
  bool withIpHeader;
  bool read;
};

const EchoRequest kRequest = BuildEchoRequest(0x1234, 1, 0xA1B2C3D4);

std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t size) {
  bytes.resize(size);
  return bytes;
}

std::vector<uint8_t> Joined(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const EchoCase kEchoes[] = {
    {"ping_socket_reply", EchoReplyOf(kRequest), false, true},
    {"raw_socket_reply", Joined(Ipv4Header(1, Address(198, 18, 7, 10)), EchoReplyOf(kRequest)), true, true},
    {"our_own_request_seen_on_loopback", Joined(Ipv4Header(1, 1), {kRequest.begin(), kRequest.end()}), true, false},
    {"payload_cut_short", Cut(EchoReplyOf(kRequest), 12), false, false},
    {"header_length_below_twenty", Joined(Ipv4Header(1, 1, 0x44), EchoReplyOf(kRequest)), true, false},
    {"header_longer_than_the_datagram", Ipv4Header(1, 1, 0x4F), true, false},
    {"not_icmp", Joined(Ipv4Header(6, 1), EchoReplyOf(kRequest)), true, false},
    {"later_fragment", Joined(Ipv4Header(1, 1, 0x45, 0x0010), EchoReplyOf(kRequest)), true, false},
    {"empty", {}, true, false},
};

class EchoTable : public ::testing::TestWithParam<EchoCase> {};

TEST_P(EchoTable, OnlyWholeEchoRepliesAreRead) {
  const EchoCase& row = GetParam();
  EchoReply reply{};
  ASSERT_EQ(ReadEchoReply(row.bytes.data(), row.bytes.size(), row.withIpHeader, &reply), row.read);
  if (!row.read) return;
  EXPECT_EQ(reply.identifier, 0x1234);
  EXPECT_EQ(reply.sequence, 1);
  EXPECT_EQ(reply.cookie, 0xA1B2C3D4u);
}

INSTANTIATE_TEST_SUITE_P(Discovery, EchoTable, ::testing::ValuesIn(kEchoes), CaseName());

TEST(ProbePackets, EchoRequestChecksumHolds) {
  EXPECT_EQ(kRequest[0], 8);
  EXPECT_EQ(InternetChecksum(kRequest.data(), kRequest.size()), 0);
}

TEST(ProbePackets, SynChecksumCoversThePseudoHeader) {
  const uint32_t source = Address(198, 18, 6, 1);
  const uint32_t destination = Address(198, 18, 7, 11);
  const TcpSyn syn = BuildTcpSyn(source, destination, 40000, 443, 0x01020304);
  const uint8_t expectedStart[] = {0x9C, 0x40, 0x01, 0xBB, 1, 2, 3, 4, 0, 0, 0, 0, 0x50, 0x02};
  EXPECT_TRUE(std::equal(std::begin(expectedStart), std::end(expectedStart), syn.begin()));
  const uint32_t pseudo = (source >> 16) + (source & 0xFFFF) + (destination >> 16) +
                          (destination & 0xFFFF) + 6 + 20;
  EXPECT_EQ(InternetChecksum(syn.data(), syn.size(), pseudo), 0);
  // Another destination needs another checksum.
  EXPECT_NE(InternetChecksum(syn.data(), syn.size(), pseudo + 1), 0);
}

struct SegmentCase {
  std::string name;
  std::vector<uint8_t> bytes;
  bool read;
};

// A RST+ACK from 198.18.7.11:80 to port 40000 acknowledging 0x01020305.
const std::vector<uint8_t> kReset{0, 80, 0x9C, 0x40, 0, 0, 0, 0, 1, 2, 3, 5, 0x50, 0x14, 0, 0, 0, 0, 0, 0};

const SegmentCase kSegments[] = {
    {"reset", Joined(Ipv4Header(6, Address(198, 18, 7, 11)), kReset), true},
    {"cut_before_the_flags", Joined(Ipv4Header(6, Address(198, 18, 7, 11)), Cut(kReset, 13)), false},
    {"icmp_not_tcp", Joined(Ipv4Header(1, Address(198, 18, 7, 11)), kReset), false},
    {"ipv6_version", Joined(Ipv4Header(6, 1, 0x65), kReset), false},
};

class SegmentTable : public ::testing::TestWithParam<SegmentCase> {};

TEST_P(SegmentTable, HeadersReadWithinTheDatagram) {
  const SegmentCase& row = GetParam();
  TcpSegment segment{};
  ASSERT_EQ(ReadTcpSegment(row.bytes.data(), row.bytes.size(), &segment), row.read);
  if (!row.read) return;
  EXPECT_EQ(segment.source, Address(198, 18, 7, 11));
  EXPECT_EQ(segment.sourcePort, 80);
  EXPECT_EQ(segment.destinationPort, 40000);
  EXPECT_EQ(segment.acknowledgement, 0x01020305u);
  EXPECT_EQ(segment.flags, kTcpReset | kTcpAck);
}

INSTANTIATE_TEST_SUITE_P(Discovery, SegmentTable, ::testing::ValuesIn(kSegments), CaseName());

TEST(ProbePackets, CookiesDifferPerAddressAndPerRun) {
  EXPECT_NE(ProbeCookie(Address(198, 18, 7, 10), 1), ProbeCookie(Address(198, 18, 7, 11), 1));
  EXPECT_NE(ProbeCookie(Address(198, 18, 7, 10), 1), ProbeCookie(Address(198, 18, 7, 10), 2));
}

}  // namespace
