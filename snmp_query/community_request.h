// The GetNextRequest for any community: the default request's bytes with
// only the lengths that BER requires changed.
#pragma once

#include <cstddef>
#include <cstdint>

// The community of the default request, BuildRequest's.
constexpr const char* kDefaultCommunity = "varnek";
constexpr std::size_t kDefaultCommunityLength = 6;

// Communities are 1 to 255 bytes.
constexpr std::size_t kMostCommunity = 255;
// The request for a 255-byte community: 04 81 FF + 255 bytes, and a
// two-byte outer length.
constexpr std::size_t kMostRequestSize = 291;

struct CommunityRequest {
  uint8_t bytes[kMostRequestSize];
  std::size_t size;
};

// Writes the request for 1.3.6.1.2.1.1.<systemArc> with `community`
// (`length` bytes, 1 to kMostCommunity) into `request`. With "varnek" it is
// BuildRequest(systemArc), byte for byte. `version` is the message's version
// field: 0 for SNMPv1, 1 for SNMPv2c (the PDU is the same). False for a
// community out of range.
bool BuildCommunityRequest(uint8_t systemArc, const char* community, std::size_t length,
                           CommunityRequest& request, uint8_t version = 0);
