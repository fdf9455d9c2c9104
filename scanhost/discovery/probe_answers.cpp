// Reading the answers to the probes through the checked reader.
#include "scanhost/discovery/probe_answers.h"

#include "plugin_api/byte_reader.h"
#include "scanhost/discovery/probe_packets.h"

namespace {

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

bool ReadEchoAnswer(const uint8_t* bytes, std::size_t length, uint32_t sender, bool withIpHeader,
                    uint16_t identifier, const CookieKey& key, HeardAnswer* heard) {
  EchoReply reply{};
  if (!ReadEchoReply(bytes, length, withIpHeader, &reply)) return false;
  // A ping socket's kernel sets the identifier and hands it only ours.
  if (withIpHeader && reply.identifier != identifier) return false;
  if (reply.cookie != EchoCookie(key, sender)) return false;
  *heard = {sender, ProbeAnswer::EchoReply};
  return true;
}

bool ReadSynAnswer(const uint8_t* bytes, std::size_t length, uint16_t sourcePort,
                   const CookieKey& key, HeardAnswer* heard) {
  TcpSegment segment{};
  if (!ReadTcpSegment(bytes, length, &segment)) return false;
  if (segment.destinationPort != sourcePort || (segment.flags & kTcpAck) == 0) return false;
  if (segment.acknowledgement != ProbeCookie(key, segment.source, segment.sourcePort) + 1)
    return false;
  if ((segment.flags & kTcpReset) != 0)
    *heard = {segment.source, ProbeAnswer::TcpReset};
  else if ((segment.flags & kTcpSyn) != 0)
    *heard = {segment.source, ProbeAnswer::TcpSynAck};
  else
    return false;
  return true;
}
