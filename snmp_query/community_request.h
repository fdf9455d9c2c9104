// The GetNextRequest for any community and SNMP version 1 or 2c: the
// default request's bytes with only the lengths that BER requires changed.
#pragma once

#include <cstddef>
#include <cstdint>

// The community of the default request.
constexpr const char* kDefaultCommunity = "varnek";
constexpr std::size_t kDefaultCommunityLength = 6;

// The message's version field: SNMPv1 (the default) and SNMPv2c share the
// PDU's layout.
constexpr uint8_t kSnmpV1 = 0;
constexpr uint8_t kSnmpV2c = 1;

// The request-id of the default request (nothing set).
constexpr uint8_t kRequestId = 1;

// Communities are 1 to 255 bytes.
constexpr std::size_t kMostCommunity = 255;
// The request for a 255-byte community (04 81 FF + 255 bytes) and a
// four-byte request-id: a two-byte outer length.
constexpr std::size_t kMostRequestSize = 294;

struct CommunityRequest {
  uint8_t bytes[kMostRequestSize];
  std::size_t size;
};

// Writes the request for 1.3.6.1.2.1.1.<systemArc> with `community`
// (`length` bytes, 1 to kMostCommunity), `version` and `requestId` (below
// 2^30) into `request`. False for a community out of range or a version
// other than 1 and 2c.
bool BuildCommunityRequest(uint8_t systemArc, const char* community, std::size_t length,
                           CommunityRequest& request, uint8_t version = kSnmpV1,
                           uint32_t requestId = kRequestId);

// The size of that request for a community of `length` bytes.
std::size_t CommunityRequestSize(std::size_t length, uint32_t requestId = kRequestId);

// Where the request-id's INTEGER starts in that request.
std::size_t RequestIdOffset(std::size_t length, uint32_t requestId = kRequestId);
