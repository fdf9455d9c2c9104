// Building the discovery probes.
#include "scanhost/discovery/probe_packets.h"

#include <algorithm>

#include "util/byte_order.h"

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
  PutBigEndian16(&request[4], identifier);
  PutBigEndian16(&request[6], sequence);
  PutBigEndian32(&request[8], cookie);
  PutBigEndian32(&request[12], ~cookie);
  PutBigEndian16(&request[2], InternetChecksum(request.data(), request.size()));
  return request;
}

TcpSyn BuildTcpSyn(uint32_t source, uint32_t destination, uint16_t sourcePort,
                   uint16_t destinationPort, uint32_t sequence) {
  TcpSyn segment{};
  PutBigEndian16(&segment[0], sourcePort);
  PutBigEndian16(&segment[2], destinationPort);
  PutBigEndian32(&segment[4], sequence);
  segment[12] = 5 << 4;  // 20-byte header, no options
  segment[13] = kTcpSyn;
  PutBigEndian16(&segment[14], 1024);  // window
  // The pseudo-header: both addresses, the protocol and the segment's length.
  const uint32_t pseudo = (source >> 16) + (source & 0xFFFF) + (destination >> 16) +
                          (destination & 0xFFFF) + kProtocolTcp + kTcpSynSize;
  PutBigEndian16(&segment[16], InternetChecksum(segment.data(), segment.size(), pseudo));
  return segment;
}

namespace {

// The IPv4 header of a `length`-byte packet into `header`.
void WriteIpv4Header(uint8_t* header, uint32_t source, uint32_t destination, uint8_t protocol,
                     uint16_t length, uint16_t identification) {
  header[0] = 4 << 4 | 5;  // version 4, 20 bytes
  header[1] = 0;
  PutBigEndian16(&header[2], length);
  PutBigEndian16(&header[4], identification);
  PutBigEndian16(&header[6], 0x4000);  // don't fragment
  header[8] = 64;
  header[9] = protocol;
  PutBigEndian16(&header[10], 0);
  PutBigEndian32(&header[12], source);
  PutBigEndian32(&header[16], destination);
  PutBigEndian16(&header[10], InternetChecksum(header, kIpv4HeaderSize));
}

}  // namespace

EchoPacket WrapEchoRequest(uint32_t destination, uint16_t identification,
                           const EchoRequest& request) {
  EchoPacket packet{};
  WriteIpv4Header(packet.data(), 0, destination, kProtocolIcmp, packet.size(), identification);
  std::copy(request.begin(), request.end(), packet.begin() + kIpv4HeaderSize);
  return packet;
}

SynPacket WrapTcpSyn(uint32_t source, uint32_t destination, uint16_t identification,
                     const TcpSyn& syn) {
  SynPacket packet{};
  WriteIpv4Header(packet.data(), source, destination, kProtocolTcp, packet.size(), identification);
  std::copy(syn.begin(), syn.end(), packet.begin() + kIpv4HeaderSize);
  return packet;
}
