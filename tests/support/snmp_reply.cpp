// Test encoder for SNMP messages, and the judge and writer run as a Scan
// runs them.
#include "tests/support/snmp_reply.h"

#include <algorithm>
#include <cstring>

#include "snmp_query/reply_buffer.h"
#include "snmp_query/reply_value.h"

Bytes Tlv(uint8_t tag, const Bytes& content, bool longForm) {
  Bytes out{tag};
  const std::size_t length = content.size();
  if (length < 128 && !longForm) {
    out.push_back(static_cast<uint8_t>(length));
  } else if (length < 256) {
    out.insert(out.end(), {0x81, static_cast<uint8_t>(length)});
  } else {
    out.insert(out.end(), {0x82, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)});
  }
  out.insert(out.end(), content.begin(), content.end());
  return out;
}

Bytes SystemName(uint8_t arc) { return {0x2B, 0x06, 0x01, 0x02, 0x01, 0x01, arc, 0x00}; }

Bytes Message(const MessageShape& shape) {
  auto join = [](std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
  };
  const bool l = shape.longForm;
  const Bytes binding =
      Tlv(0x30, join({Tlv(0x06, shape.name, l), Tlv(shape.type, shape.value, l)}), l);
  const Bytes pdu = Tlv(shape.pdu,
                        join({Tlv(0x02, {shape.requestId}, l), Tlv(0x02, {shape.errorStatus}, l),
                              Tlv(0x02, {0x00}, l), Tlv(0x30, binding, l)}),
                        l);
  return Tlv(0x30, join({Tlv(0x02, {shape.version}, l), Tlv(0x04, Text(shape.community), l), pdu}),
             l);
}

Bytes Response(uint8_t arc, uint8_t type, const Bytes& value, uint8_t errorStatus, bool longForm,
               const std::string& community) {
  MessageShape shape;
  shape.community = community;
  shape.errorStatus = errorStatus;
  shape.name = SystemName(arc);
  shape.type = type;
  shape.value = value;
  shape.longForm = longForm;
  return Message(shape);
}

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

ShownReply ShowReply(const SystemColumn& column, const Bytes& datagram, const std::string& before,
                     int32_t textSize, const std::string& community, uint8_t version) {
  ReplyBuffer reply;
  std::memset(reply.bytes, 'X', sizeof reply.bytes);
  const std::size_t size = std::min<std::size_t>(datagram.size(), sizeof reply.bytes);
  if (size > 0) std::memcpy(reply.bytes, datagram.data(), size);
  const CommunityQuestion question{version, community.data(), community.size(), column.object};
  const ReplyJudgement judgement = JudgeCommunityReply(question, reply.bytes, size);
  std::vector<char> text(static_cast<std::size_t>(std::max(textSize, 0)) + 1, '!');
  before.copy(text.data(), before.size());
  text[before.size()] = '\0';
  if (judgement.verdict == ReplyVerdict::Value)
    column.write(judgement.value, text.data(), textSize);
  return {judgement.verdict, std::string(text.data()), text.back() == '!'};
}
