// BuildScopedPdu, BuildV3Message, ReadV3Message, ReadScopedPdu: through the
// BER writer and reader that community messages use too.
#include "snmp_query/usm_message.h"

#include <cstring>

#include "snmp_query/ber_reader.h"
#include "snmp_query/ber_writer.h"
#include "snmp_query/request_pdu.h"

namespace {

bool ReadOctets(ByteReader& reader, ByteView* view) {
  ByteReader content;
  if (!ReadBerContent(reader, kBerOctetString, &content)) return false;
  view->length = content.Left();
  view->bytes = content.Here();
  return true;
}

void WriteOctets(BerWriter& writer, ByteView view) { writer.Octets(view.bytes, view.length); }

// 1.3.6.1.6.3.15.1.1: usmStats.
constexpr uint8_t kUsmStatsPrefix[] = {0x2B, 0x06, 0x01, 0x06, 0x03, 0x0F, 0x01, 0x01};

V3Failure ReportOf(ByteReader& bindings) {
  ByteReader binding;
  ByteReader name;
  if (!ReadBerContent(bindings, kBerSequence, &binding) ||
      !ReadBerContent(binding, kBerObjectIdentifier, &name))
    return V3Failure::OtherReport;
  const uint8_t* prefix = nullptr;
  uint8_t counter = 0;
  if (!name.Take(sizeof kUsmStatsPrefix, &prefix) ||
      std::memcmp(prefix, kUsmStatsPrefix, sizeof kUsmStatsPrefix) != 0 || !name.Byte(&counter))
    return V3Failure::OtherReport;
  switch (counter) {
    case 1:
      return V3Failure::UnsupportedSecurityLevel;
    case 2:
      return V3Failure::NotInTimeWindow;
    case 3:
      return V3Failure::UnknownUserName;
    case 4:
      return V3Failure::UnknownEngineId;
    case 5:
      return V3Failure::WrongDigest;
    case 6:
      return V3Failure::DecryptionError;
    default:
      return V3Failure::OtherReport;
  }
}

}  // namespace

bool BuildScopedPdu(ByteView contextEngineId, uint32_t requestId, bool discovery, uint8_t systemArc,
                    ScopedPdu& pdu) {
  pdu.size = 0;
  BerWriter writer(pdu.bytes, sizeof pdu.bytes);
  WriteRequestPdu(writer, requestId, discovery, systemArc);
  WriteOctets(writer, ByteView{});  // the default context
  WriteOctets(writer, contextEngineId);
  writer.Wrap(kBerSequence, 0);
  if (!writer.ok()) return false;
  pdu.size = writer.Settle();
  return true;
}

bool BuildV3Message(const V3Header& header, ByteView data, bool encrypted, V3Message& message) {
  message.size = 0;
  BerWriter writer(message.bytes, sizeof message.bytes);
  writer.Bytes(data.bytes, data.length);
  if (encrypted) writer.Header(kBerOctetString, data.length);
  // msgSecurityParameters: an OCTET STRING holding the USM SEQUENCE.
  const std::size_t securityMark = writer.Used();
  WriteOctets(writer, header.privParams);
  writer.Zeros(header.authParamsSize);
  const std::size_t authFromEnd = writer.Used();
  writer.Header(kBerOctetString, header.authParamsSize);
  WriteOctets(writer, header.user);
  writer.Unsigned(header.time);
  writer.Unsigned(header.boots);
  WriteOctets(writer, header.engineId);
  writer.Wrap(kBerSequence, securityMark);
  writer.Wrap(kBerOctetString, securityMark);
  // msgGlobalData.
  const std::size_t globalMark = writer.Used();
  writer.Unsigned(kUserSecurityModel);
  writer.Byte(header.flags);
  writer.Header(kBerOctetString, 1);
  writer.Unsigned(kV3MaxMessageSize);
  writer.Unsigned(header.msgId);
  writer.Wrap(kBerSequence, globalMark);
  writer.Unsigned(3);  // msgVersion
  writer.Wrap(kBerSequence, 0);
  if (!writer.ok()) return false;
  message.size = writer.Settle();
  message.authOffset = message.size - authFromEnd;
  return true;
}

bool ReadV3Message(const uint8_t* bytes, std::size_t size, V3Reply* reply) {
  ByteReader datagram(bytes, size);
  ByteReader message, global, flags, securityOctets, security;
  uint32_t version = 0, maxSize = 0, model = 0;
  if (!ReadBerContent(datagram, kBerSequence, &message) || !ReadBerUnsigned(message, &version) ||
      version != 3)
    return false;
  if (!ReadBerContent(message, kBerSequence, &global) || !ReadBerUnsigned(global, &reply->msgId) ||
      !ReadBerUnsigned(global, &maxSize) || !ReadBerContent(global, kBerOctetString, &flags) ||
      flags.Left() != 1 || !flags.Byte(&reply->flags) || !ReadBerUnsigned(global, &model) ||
      model != kUserSecurityModel)
    return false;
  if (!ReadBerContent(message, kBerOctetString, &securityOctets) ||
      !ReadBerContent(securityOctets, kBerSequence, &security) ||
      !ReadOctets(security, &reply->engineId) || !ReadBerUnsigned(security, &reply->boots) ||
      !ReadBerUnsigned(security, &reply->time) || !ReadOctets(security, &reply->user))
    return false;
  ByteView auth;
  if (!ReadOctets(security, &auth) || !ReadOctets(security, &reply->privParams)) return false;
  reply->authOffset = static_cast<std::size_t>(auth.bytes - bytes);
  reply->authLength = auth.length;
  uint8_t tag = 0;
  if (!message.Peek(&tag)) return false;
  reply->encrypted = tag == kBerOctetString;
  if (reply->encrypted) return ReadOctets(message, &reply->data);
  ByteReader scoped;
  const uint8_t* start = message.Here();
  if (!ReadBerContent(message, kBerSequence, &scoped)) return false;
  reply->data = ByteView{start, static_cast<std::size_t>(message.Here() - start)};
  return true;
}

bool ReadScopedPdu(const uint8_t* bytes, std::size_t size, ScopedPduReply* reply) {
  ByteReader outer(bytes, size);
  ByteReader scoped, bindings;
  BerElement pdu;
  ByteView contextName;
  uint32_t errorStatus = 0, errorIndex = 0;
  if (!ReadBerContent(outer, kBerSequence, &scoped)) return false;
  reply->whole = ByteView{bytes, outer.Offset()};
  if (!ReadOctets(scoped, &reply->contextEngineId) || !ReadOctets(scoped, &contextName) ||
      !ReadBerElement(scoped, &pdu))
    return false;
  reply->pduTag = pdu.tag;
  if (!ReadBerUnsigned(pdu.content, &reply->requestId) ||
      !ReadBerUnsigned(pdu.content, &errorStatus) || !ReadBerUnsigned(pdu.content, &errorIndex) ||
      !ReadBerContent(pdu.content, kBerSequence, &bindings))
    return false;
  reply->report = reply->pduTag == kReportPdu ? ReportOf(bindings) : V3Failure::None;
  return true;
}
