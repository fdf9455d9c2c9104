// JudgeCommunityReply: the reply's header held against the request, its
// first binding walked through ByteReader, the fixed layout as a last resort.
#include "snmp_query/reply_value.h"

#include <cstring>

#include "snmp_query/ber_reader.h"
#include "snmp_query/ber_writer.h"
#include "snmp_query/community_request.h"

namespace {

ReplyJudgement Judgement(ReplyVerdict verdict) { return {verdict, {0, nullptr, 0}}; }

// 1.3.6.1.2.1.1.<arc>.0 as the content of an OBJECT IDENTIFIER.
struct ObjectName {
  uint8_t bytes[sizeof kSystemGroup + 2];
};
ObjectName NameOf(uint8_t arc) {
  ObjectName name{};
  std::memcpy(name.bytes, kSystemGroup, sizeof kSystemGroup);
  name.bytes[sizeof kSystemGroup] = arc;
  return name;
}

bool IsZeroInteger(const BerElement& element) {
  if (element.tag != kBerInteger || element.content.Left() == 0) return false;
  for (std::size_t i = 0; i < element.content.Left(); ++i)
    if (element.content.Here()[i] != 0) return false;
  return true;
}

// Whether the datagram starts as our answer: a SEQUENCE holding our version
// and community, then a GetResponse with our request-id. The lengths of the
// SEQUENCE and of the PDU are read but not held against the datagram, so an
// answer whose outer lengths are wrong is still known as ours.
bool StartsAsOurAnswer(const CommunityQuestion& question, ByteReader reader) {
  uint8_t tag = 0;
  std::size_t length = 0;
  BerElement version, community, requestId;
  const uint8_t versionByte = question.version;
  uint8_t ourId[5];
  const std::size_t ourIdSize = BerUnsignedContent(question.requestId, ourId);
  return ReadBerHeader(reader, &tag, &length) && tag == kBerSequence &&
         ReadBerElement(reader, &version) && BerElementIs(version, kBerInteger, &versionByte, 1) &&
         ReadBerElement(reader, &community) &&
         BerElementIs(community, kBerOctetString,
                      reinterpret_cast<const uint8_t*>(question.community),
                      question.communityLength) &&
         ReadBerHeader(reader, &tag, &length) && tag == kGetResponsePdu &&
         ReadBerElement(reader, &requestId) &&
         BerElementIs(requestId, kBerInteger, ourId, ourIdSize);
}

// The answer's error-status and first binding, every length held to the
// element around it. False when the structure does not hold.
bool WalkAnswer(ByteReader reader, BerElement* status, BerElement* name, BerElement* value) {
  BerElement message, skipped, pdu, bindings, binding;
  if (!ReadBerElement(reader, &message)) return false;
  ByteReader& fields = message.content;
  if (!ReadBerElement(fields, &skipped) ||
      !ReadBerElement(fields, &skipped) ||  // version, community
      !ReadBerElement(fields, &pdu))
    return false;
  ByteReader& pduFields = pdu.content;
  if (!ReadBerElement(pduFields, &skipped) || !ReadBerElement(pduFields, status) ||  // request-id
      !ReadBerElement(pduFields, &skipped) ||
      !ReadBerElement(pduFields, &bindings) ||  // error-index
      bindings.tag != kBerSequence)
    return false;
  if (!ReadBerElement(bindings.content, &binding) || binding.tag != kBerSequence) return false;
  return ReadBerElement(binding.content, name) && ReadBerElement(binding.content, value);
}

bool TakeBytes(ByteReader& reader, const uint8_t* expected, std::size_t size) {
  const uint8_t* view = nullptr;
  if (!reader.Take(size, &view)) return false;
  for (std::size_t i = 0; i < size; ++i)
    if (view[i] != expected[i]) return false;
  return true;
}

bool TakeByte(ByteReader& reader, uint8_t expected) { return TakeBytes(reader, &expected, 1); }

// Our answer read where the request's fixed layout puts each field (the
// request's own offsets, moved by a longer or shorter community and
// request-id): the lengths are not trusted, every other byte must be the
// expected one.
ReplyJudgement FixedLayoutAnswer(const CommunityQuestion& question, const uint8_t* bytes,
                                 std::size_t received) {
  const std::size_t requestSize =
      CommunityRequestSize(question.communityLength, question.requestId);
  // A request whose message needs a long-form length is answered with one
  // of the same form.
  uint8_t form = 0;  // short form, any length
  if (requestSize - 2 >= 128) form = requestSize - 3 < 256 ? 0x81 : 0x82;
  ByteReader reader(bytes, received);
  uint8_t outer = 0;
  if (!reader.Skip(1) || !reader.Byte(&outer)) return Judgement(ReplyVerdict::NoValue);
  if (form == 0 ? outer >= 0x80 : outer != form) return Judgement(ReplyVerdict::NoValue);
  // From the request-id (offset 15 in the default request) to the value's type.
  uint8_t id[5];
  const std::size_t idSize = BerUnsignedContent(question.requestId, id);
  const uint8_t idHeader[] = {kBerInteger, static_cast<uint8_t>(idSize)};
  const uint8_t statusFields[] = {kBerInteger, 1, 0, kBerInteger, 1};
  const ObjectName name = NameOf(question.object.arc);
  uint8_t length = 0;
  const uint8_t* content = nullptr;
  const bool laidOut =
      reader.SeekTo(RequestIdOffset(question.communityLength, question.requestId)) &&
      TakeBytes(reader, idHeader, sizeof idHeader) && TakeBytes(reader, id, idSize) &&
      TakeBytes(reader, statusFields, sizeof statusFields) && reader.Skip(1) &&
      TakeByte(reader, kBerSequence) && reader.Skip(1) &&  // bindings
      TakeByte(reader, kBerSequence) && reader.Skip(1) &&  // the binding
      TakeByte(reader, kBerObjectIdentifier) && TakeByte(reader, sizeof name.bytes) &&
      TakeBytes(reader, name.bytes, sizeof name.bytes) &&
      TakeByte(reader, question.object.valueType) && reader.Byte(&length) &&
      reader.Take(length, &content);
  if (!laidOut) return Judgement(ReplyVerdict::NoValue);
  return {ReplyVerdict::Value, {question.object.valueType, content, length}};
}

}  // namespace

ReplyJudgement JudgeCommunityReply(const CommunityQuestion& question, const uint8_t* bytes,
                                   std::size_t received) {
  if (bytes == nullptr || received == 0) return Judgement(ReplyVerdict::NotOurs);
  const ByteReader datagram(bytes, received);
  if (!StartsAsOurAnswer(question, datagram)) return Judgement(ReplyVerdict::NotOurs);
  BerElement status, name, value;
  if (!WalkAnswer(datagram, &status, &name, &value))
    return FixedLayoutAnswer(question, bytes, received);
  return JudgeAnswerValue(question.object, bytes, received);
}

ReplyJudgement JudgeAnswerValue(const SystemObject& object, const uint8_t* bytes,
                                std::size_t received) {
  BerElement status, name, value;
  if (bytes == nullptr || !WalkAnswer(ByteReader(bytes, received), &status, &name, &value))
    return Judgement(ReplyVerdict::NoValue);
  const ObjectName expected = NameOf(object.arc);
  if (!IsZeroInteger(status) ||
      !BerElementIs(name, kBerObjectIdentifier, expected.bytes, sizeof expected.bytes) ||
      value.tag != object.valueType)
    return Judgement(ReplyVerdict::NoValue);
  return {ReplyVerdict::Value,
          {value.tag, value.content.Here(), static_cast<int32_t>(value.content.Left())}};
}

ReplyJudgement JudgeCommunityReplyFor(const void* question, const uint8_t* bytes,
                                      std::size_t received) {
  return JudgeCommunityReply(*static_cast<const CommunityQuestion*>(question), bytes, received);
}
