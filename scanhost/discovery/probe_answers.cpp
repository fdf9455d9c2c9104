// Building the discovery probes and reading their answers through the
// checked reader.
#include "scanhost/discovery/probe_packets.h"

#include "plugin_api/byte_reader.h"

namespace {

constexpr uint8_t kEchoReplyType = 0;
constexpr uint8_t kEchoRequestType = 8;
constexpr uint8_t kProtocolIcmp = 1;
constexpr uint8_t kProtocolTcp = 6;

void PutBe16(uint8_t* at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value >> 8);
  at[1] = static_cast<uint8_t>(value);
}

void PutBe32(uint8_t* at, uint32_t value) {
  PutBe16(at, static_cast<uint16_t>(value >> 16));
  PutBe16(at + 2, static_cast<uint16_t>(value));
}

// Moves past an IPv4 header of `protocol`, giving its source; false when
// the bytes are no such header (or a fragment after the first).
bool SkipIpv4Header(ByteReader* reader, uint8_t protocol, uint32_t* source) {
  uint8_t versionAndLength = 0;
  if (!reader->Peek(&versionAndLength) || (versionAndLength >> 4) != 4) return false;
  const std::size_t headerLength = std::size_t{versionAndLength & 0x0Fu} * 4;
  ByteReader header;
  if (headerLength < 20 || !reader->Split(headerLength, &header)) return false;
  uint16_t fragment = 0;
  uint8_t carried = 0;
  if (!header.Skip(6) || !header.Be16(&fragment) || !header.Skip(1) || !header.Byte(&carried) ||
      !header.Skip(2) || !header.Be32(source))
    return false;
  return carried == protocol && (fragment & 0x1FFF) == 0;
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

bool ReadEchoReply(const uint8_t* bytes, std::size_t length, bool withIpHeader, EchoReply* reply) {
  ByteReader reader(bytes, length);
  uint32_t source = 0;
  if (withIpHeader && !SkipIpv4Header(&reader, kProtocolIcmp, &source)) return false;
  uint8_t type = 0;
  uint8_t code = 0;
  uint32_t check = 0;
  if (!reader.Byte(&type) || !reader.Byte(&code) || !reader.Skip(2) ||
      !reader.Be16(&reply->identifier) || !reader.Be16(&reply->sequence) ||
      !reader.Be32(&reply->cookie) || !reader.Be32(&check))
    return false;
  return type == kEchoReplyType && code == 0 && check == ~reply->cookie;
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

bool ReadTcpSegment(const uint8_t* bytes, std::size_t length, TcpSegment* segment) {
  ByteReader reader(bytes, length);
  if (!SkipIpv4Header(&reader, kProtocolTcp, &segment->source)) return false;
  uint8_t flags = 0;
  if (!reader.Be16(&segment->sourcePort) || !reader.Be16(&segment->destinationPort) ||
      !reader.Skip(4) || !reader.Be32(&segment->acknowledgement) || !reader.Skip(1) ||
      !reader.Byte(&flags))
    return false;
  segment->flags = flags;
  return true;
}

uint32_t ProbeCookie(uint32_t address, uint32_t secret) {
  // A 32-bit mix (the finaliser of MurmurHash3): every bit of the address
  // and the secret moves about half the bits of the result.
  uint32_t mixed = address ^ secret;
  mixed ^= mixed >> 16;
  mixed *= 0x85EBCA6Bu;
  mixed ^= mixed >> 13;
  mixed *= 0xC2B2AE35u;
  mixed ^= mixed >> 16;
  return mixed;
}
