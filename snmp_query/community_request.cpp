// BuildCommunityRequest: the message written by the BER writer around the
// one request PDU.
#include "snmp_query/community_request.h"

#include "snmp_query/ber_writer.h"
#include "snmp_query/request_pdu.h"

namespace {

// The PDU with `requestId`: kGetNextPduSize holds a one-byte request-id.
std::size_t PduSize(uint32_t requestId) {
  uint8_t content[5];
  return kGetNextPduSize - 1 + BerUnsignedContent(requestId, content);
}

// The message's content: version, community, PDU.
std::size_t ContentSize(std::size_t length, uint32_t requestId) {
  return 3 + 1 + BerLengthSize(length) + length + PduSize(requestId);
}

}  // namespace

std::size_t CommunityRequestSize(std::size_t length, uint32_t requestId) {
  return 1 + BerLengthSize(ContentSize(length, requestId)) + ContentSize(length, requestId);
}

std::size_t RequestIdOffset(std::size_t length, uint32_t requestId) {
  return CommunityRequestSize(length, requestId) - PduSize(requestId) + 2;
}

bool BuildCommunityRequest(uint8_t systemArc, const char* community, std::size_t length,
                           CommunityRequest& request, uint8_t version, uint32_t requestId) {
  request.size = 0;
  if (community == nullptr || length == 0 || length > kMostCommunity) return false;
  if (version != kSnmpV1 && version != kSnmpV2c) return false;
  BerWriter writer(request.bytes, sizeof request.bytes);
  WriteRequestPdu(writer, requestId, false, systemArc);
  writer.Octets(reinterpret_cast<const uint8_t*>(community), length);
  writer.Unsigned(version);
  writer.Wrap(kBerSequence, 0);
  if (!writer.ok()) return false;
  request.size = writer.Settle();
  return true;
}
