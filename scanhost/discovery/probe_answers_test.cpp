// The readers of the echo replies and TCP segments as tables: only a whole
// answer within the datagram is read, and only one that carries our
// cookie (and identifier, port and flags) is heard from its sender.
#include "scanhost/discovery/probe_answers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scanhost/discovery/probe_cookie.h"
#include "scanhost/discovery/probe_packets.h"
#include "tests/support/case_name.h"
#include "util/byte_order.h"

namespace {

// An IPv4 header (20 bytes, no options) for `protocol` from `source`.
std::vector<uint8_t> Ipv4Header(uint8_t protocol, uint32_t source, uint8_t versionAndLength = 0x45,
                                uint16_t fragment = 0) {
  return {versionAndLength,
          0,
          0,
          0,
          0,
          0,
          static_cast<uint8_t>(fragment >> 8),
          static_cast<uint8_t>(fragment),
          64,
          protocol,
          0,
          0,
          static_cast<uint8_t>(source >> 24),
          static_cast<uint8_t>(source >> 16),
          static_cast<uint8_t>(source >> 8),
          static_cast<uint8_t>(source),
          198,
          18,
          6,
          1};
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
    {"raw_socket_reply", Joined(Ipv4Header(1, AddressOf(198, 18, 7, 10)), EchoReplyOf(kRequest)),
     true, true},
    {"our_own_request_seen_on_loopback",
     Joined(Ipv4Header(1, 1), {kRequest.begin(), kRequest.end()}), true, false},
    {"payload_cut_short", Cut(EchoReplyOf(kRequest), 12), false, false},
    {"header_length_below_twenty", Joined(Ipv4Header(1, 1, 0x44), EchoReplyOf(kRequest)), true,
     false},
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

struct SegmentCase {
  std::string name;
  std::vector<uint8_t> bytes;
  bool read;
};

// A RST+ACK from 198.18.7.11:80 to port 40000 acknowledging 0x01020305.
const std::vector<uint8_t> kReset{0, 80, 0x9C, 0x40, 0, 0, 0, 0, 1, 2,
                                  3, 5,  0x50, 0x14, 0, 0, 0, 0, 0, 0};

const SegmentCase kSegments[] = {
    {"reset", Joined(Ipv4Header(6, AddressOf(198, 18, 7, 11)), kReset), true},
    {"cut_before_the_flags", Joined(Ipv4Header(6, AddressOf(198, 18, 7, 11)), Cut(kReset, 13)),
     false},
    {"icmp_not_tcp", Joined(Ipv4Header(1, AddressOf(198, 18, 7, 11)), kReset), false},
    {"ipv6_version", Joined(Ipv4Header(6, 1, 0x65), kReset), false},
};

class SegmentTable : public ::testing::TestWithParam<SegmentCase> {};

TEST_P(SegmentTable, HeadersReadWithinTheDatagram) {
  const SegmentCase& row = GetParam();
  TcpSegment segment{};
  ASSERT_EQ(ReadTcpSegment(row.bytes.data(), row.bytes.size(), &segment), row.read);
  if (!row.read) return;
  EXPECT_EQ(segment.source, AddressOf(198, 18, 7, 11));
  EXPECT_EQ(segment.sourcePort, 80);
  EXPECT_EQ(segment.destinationPort, 40000);
  EXPECT_EQ(segment.acknowledgement, 0x01020305u);
  EXPECT_EQ(segment.flags, kTcpReset | kTcpAck);
}

INSTANTIATE_TEST_SUITE_P(Discovery, SegmentTable, ::testing::ValuesIn(kSegments), CaseName());

CookieKey KeyOf(uint8_t seed) {
  CookieKey key{};
  for (size_t i = 0; i < sizeof key.bytes; ++i) key.bytes[i] = static_cast<uint8_t>(seed + i);
  return key;
}

const CookieKey kKey = KeyOf(0x5E);
const uint32_t kAsked = AddressOf(198, 18, 7, 10);

// The reply a host sends to our echo request for `cookieOf` with `identifier`.
std::vector<uint8_t> EchoAnswer(uint16_t identifier, uint32_t cookieOf,
                                const CookieKey& key = kKey) {
  return EchoReplyOf(BuildEchoRequest(identifier, 0, EchoCookie(key, cookieOf)));
}

struct HeardEchoCase {
  std::string name;
  std::vector<uint8_t> bytes;
  bool withIpHeader;
  bool heard;
};

const HeardEchoCase kHeardEchoes[] = {
    {"raw_socket_reply", Joined(Ipv4Header(1, kAsked), EchoAnswer(0x1234, kAsked)), true, true},
    {"ping_socket_reply", EchoAnswer(0x1234, kAsked), false, true},
    {"raw_socket_sees_another_programs_reply",
     Joined(Ipv4Header(1, kAsked), EchoAnswer(0x4321, kAsked)), true, false},
    {"ping_socket_identifier_is_the_kernels", EchoAnswer(0x4321, kAsked), false, true},
    {"cookie_of_another_address", EchoAnswer(0x1234, AddressOf(198, 18, 7, 11)), false, false},
    {"cookie_of_another_run", EchoAnswer(0x1234, kAsked, KeyOf(0x5F)), false, false},
    {"not_an_echo_reply", Cut(EchoAnswer(0x1234, kAsked), 15), false, false},
};

class HeardEchoTable : public ::testing::TestWithParam<HeardEchoCase> {};

TEST_P(HeardEchoTable, OnlyOurCookieFromItsAddressCounts) {
  const HeardEchoCase& row = GetParam();
  HeardAnswer heard{};
  ASSERT_EQ(ReadEchoAnswer(row.bytes.data(), row.bytes.size(), kAsked, row.withIpHeader, 0x1234,
                           kKey, &heard),
            row.heard);
  if (!row.heard) return;
  EXPECT_EQ(heard.address, kAsked);
  EXPECT_EQ(static_cast<int>(heard.answer), static_cast<int>(ProbeAnswer::EchoReply));
}

INSTANTIATE_TEST_SUITE_P(Discovery, HeardEchoTable, ::testing::ValuesIn(kHeardEchoes), CaseName());

// A segment from `source`:80 to `port` acknowledging `acknowledgement`.
std::vector<uint8_t> SynAnswer(uint32_t source, uint16_t port, uint32_t acknowledgement,
                               uint8_t flags) {
  const std::vector<uint8_t> tcp{0,
                                 80,
                                 static_cast<uint8_t>(port >> 8),
                                 static_cast<uint8_t>(port),
                                 0,
                                 0,
                                 0,
                                 0,
                                 static_cast<uint8_t>(acknowledgement >> 24),
                                 static_cast<uint8_t>(acknowledgement >> 16),
                                 static_cast<uint8_t>(acknowledgement >> 8),
                                 static_cast<uint8_t>(acknowledgement),
                                 0x50,
                                 flags,
                                 0,
                                 0,
                                 0,
                                 0,
                                 0,
                                 0};
  return Joined(Ipv4Header(6, source), tcp);
}

// The cookie of our SYN to port 80 of the address asked.
const uint32_t kAskedCookie = ProbeCookie(kKey, kAsked, 80);

struct HeardSynCase {
  std::string name;
  std::vector<uint8_t> bytes;
  bool heard;
  ProbeAnswer answer;
};

const HeardSynCase kHeardSyns[] = {
    {"closed_port", SynAnswer(kAsked, 40000, kAskedCookie + 1, kTcpReset | kTcpAck), true,
     ProbeAnswer::TcpReset},
    {"listening_port", SynAnswer(kAsked, 40000, kAskedCookie + 1, kTcpSyn | kTcpAck), true,
     ProbeAnswer::TcpSynAck},
    {"acknowledges_the_cookie_not_one_more",
     SynAnswer(kAsked, 40000, kAskedCookie, kTcpReset | kTcpAck), false, ProbeAnswer::NoAnswer},
    {"to_another_port", SynAnswer(kAsked, 40001, kAskedCookie + 1, kTcpReset | kTcpAck), false,
     ProbeAnswer::NoAnswer},
    {"reset_without_ack", SynAnswer(kAsked, 40000, kAskedCookie + 1, kTcpReset), false,
     ProbeAnswer::NoAnswer},
    {"ack_alone", SynAnswer(kAsked, 40000, kAskedCookie + 1, kTcpAck), false,
     ProbeAnswer::NoAnswer},
    {"another_address_with_this_cookie",
     SynAnswer(AddressOf(198, 18, 7, 11), 40000, kAskedCookie + 1, kTcpReset | kTcpAck), false,
     ProbeAnswer::NoAnswer},
    {"another_ports_cookie",
     SynAnswer(kAsked, 40000, ProbeCookie(kKey, kAsked, 443) + 1, kTcpReset | kTcpAck), false,
     ProbeAnswer::NoAnswer},
    {"cookie_of_another_run",
     SynAnswer(kAsked, 40000, ProbeCookie(KeyOf(0x5F), kAsked, 80) + 1, kTcpReset | kTcpAck), false,
     ProbeAnswer::NoAnswer},
};

class HeardSynTable : public ::testing::TestWithParam<HeardSynCase> {};

TEST_P(HeardSynTable, OnlyAnAnswerToOurSynCounts) {
  const HeardSynCase& row = GetParam();
  HeardAnswer heard{};
  ASSERT_EQ(ReadSynAnswer(row.bytes.data(), row.bytes.size(), 40000, kKey, &heard), row.heard);
  if (!row.heard) return;
  EXPECT_EQ(heard.address, kAsked);
  EXPECT_EQ(static_cast<int>(heard.answer), static_cast<int>(row.answer));
}

INSTANTIATE_TEST_SUITE_P(Discovery, HeardSynTable, ::testing::ValuesIn(kHeardSyns), CaseName());

}  // namespace
