// The probes' bytes: the echo request's and the SYN's checksums.
#include "scanhost/discovery/probe_packets.h"
#include "util/byte_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace {

const EchoRequest kRequest = BuildEchoRequest(0x1234, 1, 0xA1B2C3D4);

TEST(ProbePackets, EchoRequestChecksumHolds) {
  EXPECT_EQ(kRequest[0], 8);
  EXPECT_EQ(InternetChecksum(kRequest.data(), kRequest.size()), 0);
}

TEST(ProbePackets, SynChecksumCoversThePseudoHeader) {
  const uint32_t source = AddressOf(198, 18, 6, 1);
  const uint32_t destination = AddressOf(198, 18, 7, 11);
  const TcpSyn syn = BuildTcpSyn(source, destination, 40000, 443, 0x01020304);
  const uint8_t expectedStart[] = {0x9C, 0x40, 0x01, 0xBB, 1, 2, 3, 4, 0, 0, 0, 0, 0x50, 0x02};
  EXPECT_TRUE(std::equal(std::begin(expectedStart), std::end(expectedStart), syn.begin()));
  const uint32_t pseudo =
      (source >> 16) + (source & 0xFFFF) + (destination >> 16) + (destination & 0xFFFF) + 6 + 20;
  EXPECT_EQ(InternetChecksum(syn.data(), syn.size(), pseudo), 0);
  // Another destination needs another checksum.
  EXPECT_NE(InternetChecksum(syn.data(), syn.size(), pseudo + 1), 0);
}

// Whole packets for a raw socket that takes the IPv4 header: the header's
// fields and checksum, the probe behind it unchanged.
TEST(ProbePackets, WholePacketsCarryTheirIpv4Header) {
  const uint32_t source = AddressOf(198, 18, 6, 1);
  const uint32_t destination = AddressOf(198, 18, 7, 11);
  const TcpSyn syn = BuildTcpSyn(source, destination, 40000, 443, 0x01020304);
  const SynPacket packet = WrapTcpSyn(source, destination, 0xBEEF, syn);
  const uint8_t expectedHeader[] = {0x45, 0, 0,   40, 0xBE, 0xEF, 0x40, 0,  64, 6,
                                    0,    0, 198, 18, 6,    1,    198,  18, 7,  11};
  for (size_t i = 0; i < std::size(expectedHeader); ++i) {
    if (i == 10 || i == 11) continue;  // the checksum
    EXPECT_EQ(packet[i], expectedHeader[i]) << i;
  }
  EXPECT_EQ(InternetChecksum(packet.data(), kIpv4HeaderSize), 0);
  EXPECT_TRUE(std::equal(syn.begin(), syn.end(), packet.begin() + kIpv4HeaderSize));

  // The echo's source is left to the kernel.
  const EchoPacket echo = WrapEchoRequest(destination, 7, kRequest);
  EXPECT_EQ(echo[3], 36);
  EXPECT_EQ(echo[9], 1);
  EXPECT_EQ(BigEndian32(&echo[12]), 0u);
  EXPECT_EQ(BigEndian32(&echo[16]), destination);
  EXPECT_EQ(InternetChecksum(echo.data(), kIpv4HeaderSize), 0);
  EXPECT_TRUE(std::equal(kRequest.begin(), kRequest.end(), echo.begin() + kIpv4HeaderSize));
}

}  // namespace
