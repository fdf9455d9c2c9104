// Building the discovery probes.
#include "scanhost/discovery/probe_packets.h"

namespace {

void PutBe16(uint8_t* at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value >> 8);
  at[1] = static_cast<uint8_t>(value);
}

void PutBe32(uint8_t* at, uint32_t value) {
  PutBe16(at, static_cast<uint16_t>(value >> 16));
  PutBe16(at + 2, static_cast<uint16_t>(value));
}

}  // namespace

uint16_t InternetChecksum(const uint8_t* bytes, std::size_t length, uint32_t sum) {
  for (std::size_t i = 0; i + 1 < length; i += 2)
    sum += static_cast<uint32_t>(bytes[i] << 8 | bytes[i + 1]);
  if (length % 2 != 0) sum += static_cast<uint32_t>(bytes[length - 1] << 8);
  while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
  return static_cast<uint16_t>(~sum);
}

EchoRequest BuildEchoRequest(uint16_t identifier, uint16_t sequence, uint32_t cookie) {
  EchoRequest request{};
  request[0] = kEchoRequestType;
  PutBe16(&request[4], identifier);
  PutBe16(&request[6], sequence);
  PutBe32(&request[8], cookie);
  PutBe32(&request[12], ~cookie);
  PutBe16(&request[2], InternetChecksum(request.data(), request.size()));
  return request;
}

TcpSyn BuildTcpSyn(uint32_t source, uint32_t destination, uint16_t sourcePort,
                   uint16_t destinationPort, uint32_t sequence) {
  TcpSyn segment{};
  PutBe16(&segment[0], sourcePort);
  PutBe16(&segment[2], destinationPort);
  PutBe32(&segment[4], sequence);
  segment[12] = 5 << 4;  // 20-byte header, no options
  segment[13] = kTcpSyn;
  PutBe16(&segment[14], 1024);  // window
  // The pseudo-header: both addresses, the protocol and the segment's length.
  const uint32_t pseudo = (source >> 16) + (source & 0xFFFF) + (destination >> 16) +
                          (destination & 0xFFFF) + kProtocolTcp + kTcpSynSize;
  PutBe16(&segment[16], InternetChecksum(segment.data(), segment.size(), pseudo));
  return segment;
}
