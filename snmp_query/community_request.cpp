// BuildCommunityRequest: short-form lengths below 128, long form above.
#include "snmp_query/community_request.h"

#include <cstring>

namespace {

// The PDU after the community, the same for every community but its arc:
// GetNextRequest, request-id 1, error-status 0, error-index 0, one binding
// of 1.3.6.1.2.1.1.<arc> with a NULL value.
constexpr uint8_t kPdu[] = {0xA1, 0x18, 0x02, 0x01, 0x01, 0x02, 0x01, 0x00, 0x02,
                            0x01, 0x00, 0x30, 0x0D, 0x30, 0x0B, 0x06, 0x07, 0x2B,
                            0x06, 0x01, 0x02, 0x01, 0x01, 0x00, 0x05, 0x00};
constexpr std::size_t kArcOffset = 23;  // within kPdu

// A BER length: one byte below 128, else 0x81 or 0x82 and the length.
std::size_t PutLength(uint8_t* at, std::size_t length) {
  if (length < 128) {
    at[0] = static_cast<uint8_t>(length);
    return 1;
  }
  if (length < 256) {
    at[0] = 0x81;
    at[1] = static_cast<uint8_t>(length);
    return 2;
  }
  at[0] = 0x82;
  at[1] = static_cast<uint8_t>(length >> 8);
  at[2] = static_cast<uint8_t>(length);
  return 3;
}

std::size_t LengthSize(std::size_t length) { return length < 128 ? 1 : length < 256 ? 2 : 3; }

// The message's content: version, community, PDU.
std::size_t ContentSize(std::size_t length) {
  return 3 + 1 + LengthSize(length) + length + sizeof kPdu;
}

}  // namespace

std::size_t CommunityRequestSize(std::size_t length) {
  return 1 + LengthSize(ContentSize(length)) + ContentSize(length);
}

bool BuildCommunityRequest(uint8_t systemArc, const char* community, std::size_t length,
                           CommunityRequest& request, uint8_t version) {
  request.size = 0;
  if (community == nullptr || length == 0 || length > kMostCommunity) return false;
  if (version != kSnmpV1 && version != kSnmpV2c) return false;
  const std::size_t content = ContentSize(length);
  uint8_t* at = request.bytes;
  *at++ = 0x30;
  at += PutLength(at, content);
  *at++ = 0x02;  // INTEGER, the version
  *at++ = 0x01;
  *at++ = version;
  *at++ = 0x04;
  at += PutLength(at, length);
  std::memcpy(at, community, length);
  at += length;
  std::memcpy(at, kPdu, sizeof kPdu);
  at[kArcOffset] = systemArc;
  at += sizeof kPdu;
  request.size = static_cast<std::size_t>(at - request.bytes);
  return true;
}
