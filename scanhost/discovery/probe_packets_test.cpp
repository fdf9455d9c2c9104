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

}  // namespace
