// BuildCommunityRequest: the message written by the BER writer around the
// one request PDU.
#include "snmp_query/community_request.h"

#include "snmp_query/ber_writer.h"
#include "snmp_query/request_pdu.h"

namespace {

// The message's content: version, community, PDU.
std::size_t ContentSize(std::size_t length) {
  return 3 + 1 + BerLengthSize(length) + length + kGetNextPduSize;
}

}  // namespace

std::size_t CommunityRequestSize(std::size_t length) {
  return 1 + BerLengthSize(ContentSize(length)) + ContentSize(length);
}

bool BuildCommunityRequest(uint8_t systemArc, const char* community, std::size_t length,
                           CommunityRequest& request, uint8_t version) {
  request.size = 0;
  if (community == nullptr || length == 0 || length > kMostCommunity) return false;
  if (version != kSnmpV1 && version != kSnmpV2c) return false;
  BerWriter writer(request.bytes, sizeof request.bytes);
  WriteRequestPdu(writer, kRequestId, false, systemArc);
  writer.Octets(reinterpret_cast<const uint8_t*>(community), length);
  writer.Unsigned(version);
  writer.Wrap(kBerSequence, 0);
  if (!writer.ok()) return false;
  request.size = writer.Settle();
  return true;
}
