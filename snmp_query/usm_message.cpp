// BuildScopedPdu, BuildV3Message, ReadV3Message, ReadScopedPdu: BER written
// from the end backwards (each length is known once its content is), and
// read through ByteReader.
#include "snmp_query/usm_message.h"

#include <cstring>

#include "plugin_api/byte_reader.h"

namespace {

// Writes from the end of a buffer towards its start.
class BackWriter {
 public:
  BackWriter(uint8_t* buffer, std::size_t capacity) : begin_(buffer), at_(buffer + capacity), end_(buffer + capacity) {}
  bool ok() const { return ok_; }
  std::size_t Used() const { return static_cast<std::size_t>(end_ - at_); }
  const uint8_t* Here() const { return at_; }

  void Bytes(const uint8_t* bytes, std::size_t length) {
    if (!Room(length)) return;
    at_ -= length;
    if (length != 0) std::memcpy(at_, bytes, length);
  }
  void Zeros(std::size_t length) {
    if (!Room(length)) return;
    at_ -= length;
    std::memset(at_, 0, length);
  }
  void Byte(uint8_t value) { Bytes(&value, 1); }
  // The tag and length of content already written, `length` bytes of it.
  void Header(uint8_t tag, std::size_t length) {
    if (length < 128) {
      Byte(static_cast<uint8_t>(length));
    } else if (length < 256) {
      Byte(static_cast<uint8_t>(length));
      Byte(0x81);
    } else {
      Byte(static_cast<uint8_t>(length));
      Byte(static_cast<uint8_t>(length >> 8));
      Byte(0x82);
    }
    Byte(tag);
  }
  // Wraps everything written since `mark` (a Used() value) in one element.
  void Wrap(uint8_t tag, std::size_t mark) { Header(tag, Used() - mark); }
  void Octets(ByteView view) {
    Bytes(view.bytes, view.length);
    Header(0x04, view.length);
  }
  // A non-negative INTEGER in its fewest bytes.
  void Unsigned(uint32_t value) {
    const std::size_t mark = Used();
    do {
      Byte(static_cast<uint8_t>(value));
      value >>= 8;
    } while (value != 0);
    if ((*at_ & 0x80) != 0) Byte(0);
    Wrap(0x02, mark);
  }

 private:
  bool Room(std::size_t length) {
    if (!ok_ || static_cast<std::size_t>(at_ - begin_) < length) return ok_ = false;
    return true;
  }
  uint8_t* begin_;
  uint8_t* at_;
  uint8_t* end_;
  bool ok_ = true;
};

// Moves what the writer built to the start of its buffer.
std::size_t Settle(uint8_t* buffer, const BackWriter& writer) {
  std::memmove(buffer, writer.Here(), writer.Used());
  return writer.Used();
}

bool ReadLength(ByteReader& reader, std::size_t* length) {
  uint8_t first = 0;
  if (!reader.Byte(&first)) return false;
  if ((first & 0x80) == 0) {
    *length = first;
    return true;
  }
  const std::size_t count = first & 0x7F;
  if (count == 0 || count > 4) return false;
  std::size_t value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    uint8_t next = 0;
    if (!reader.Byte(&next)) return false;
    value = (value << 8) | next;
  }
  *length = value;
  return true;
}

// One element of tag `tag`; its content as a reader of its own.
bool ReadElement(ByteReader& reader, uint8_t tag, ByteReader* content) {
  uint8_t actual = 0;
  std::size_t length = 0;
  return reader.Byte(&actual) && actual == tag && ReadLength(reader, &length) &&
         reader.Split(length, content);
}

bool ReadAnyElement(ByteReader& reader, uint8_t* tag, ByteReader* content) {
  std::size_t length = 0;
  return reader.Byte(tag) && ReadLength(reader, &length) && reader.Split(length, content);
}

// A non-negative INTEGER that fits 32 bits.
bool ReadUnsigned(ByteReader& reader, uint32_t* value) {
  ByteReader content;
  if (!ReadElement(reader, 0x02, &content) || content.Empty() || content.Left() > 5) return false;
  uint8_t byte = 0;
  content.Peek(&byte);
  if ((byte & 0x80) != 0) return false;
  if (content.Left() == 5) {
    content.Byte(&byte);
    if (byte != 0) return false;
  }
  uint32_t result = 0;
  while (content.Byte(&byte)) result = (result << 8) | byte;
  *value = result;
  return true;
}

bool ReadOctets(ByteReader& reader, ByteView* view) {
  ByteReader content;
  if (!ReadElement(reader, 0x04, &content)) return false;
  view->length = content.Left();
  view->bytes = content.Here();
  return true;
}

// 1.3.6.1.6.3.15.1.1: usmStats.
constexpr uint8_t kUsmStatsPrefix[] = {0x2B, 0x06, 0x01, 0x06, 0x03, 0x0F, 0x01, 0x01};

ReportKind ReportOf(ByteReader& bindings) {
  ByteReader binding;
  ByteReader name;
  if (!ReadElement(bindings, 0x30, &binding) || !ReadElement(binding, 0x06, &name))
    return ReportKind::Other;
  const uint8_t* prefix = nullptr;
  uint8_t counter = 0;
  if (!name.Take(sizeof kUsmStatsPrefix, &prefix) ||
      std::memcmp(prefix, kUsmStatsPrefix, sizeof kUsmStatsPrefix) != 0 || !name.Byte(&counter))
    return ReportKind::Other;
  switch (counter) {
    case 1: return ReportKind::UnsupportedSecurityLevel;
    case 2: return ReportKind::NotInTimeWindow;
    case 3: return ReportKind::UnknownUserName;
    case 4: return ReportKind::UnknownEngineId;
    case 5: return ReportKind::WrongDigest;
    case 6: return ReportKind::DecryptionError;
    default: return ReportKind::Other;
  }
}

}  // namespace

bool BuildScopedPdu(ByteView contextEngineId, uint32_t requestId, bool discovery,
                    uint8_t systemArc, ScopedPdu& pdu) {
  pdu.size = 0;
  BackWriter writer(pdu.bytes, sizeof pdu.bytes);
  const std::size_t bindingsMark = writer.Used();
  if (!discovery) {
    const uint8_t binding[] = {0x06, 0x07, 0x2B, 0x06, 0x01, 0x02, 0x01, 0x01, systemArc, 0x05, 0x00};
    writer.Bytes(binding, sizeof binding);
    writer.Header(0x30, sizeof binding);
  }
  writer.Wrap(0x30, bindingsMark);
  writer.Unsigned(0);  // error-index
  writer.Unsigned(0);  // error-status
  writer.Unsigned(requestId);
  writer.Wrap(discovery ? kGetRequestTag : kGetNextRequestTag, 0);
  writer.Octets(ByteView{});  // the default context
  writer.Octets(contextEngineId);
  writer.Wrap(0x30, 0);
  if (!writer.ok()) return false;
  pdu.size = Settle(pdu.bytes, writer);
  return true;
}

bool BuildV3Message(const V3Header& header, ByteView data, bool encrypted, V3Message& message) {
  message.size = 0;
  BackWriter writer(message.bytes, sizeof message.bytes);
  writer.Bytes(data.bytes, data.length);
  if (encrypted) writer.Header(0x04, data.length);
  // msgSecurityParameters: an OCTET STRING holding the USM SEQUENCE.
  const std::size_t securityMark = writer.Used();
  writer.Octets(header.privParams);
  writer.Zeros(header.authParamsSize);
  const std::size_t authFromEnd = writer.Used();
  writer.Header(0x04, header.authParamsSize);
  writer.Octets(header.user);
  writer.Unsigned(header.time);
  writer.Unsigned(header.boots);
  writer.Octets(header.engineId);
  writer.Wrap(0x30, securityMark);
  writer.Wrap(0x04, securityMark);
  // msgGlobalData.
  const std::size_t globalMark = writer.Used();
  writer.Unsigned(kUserSecurityModel);
  writer.Byte(header.flags);
  writer.Header(0x04, 1);
  writer.Unsigned(kV3MaxMessageSize);
  writer.Unsigned(header.msgId);
  writer.Wrap(0x30, globalMark);
  writer.Unsigned(3);  // msgVersion
  writer.Wrap(0x30, 0);
  if (!writer.ok()) return false;
  message.size = Settle(message.bytes, writer);
  message.authOffset = message.size - authFromEnd;
  return true;
}

bool ReadV3Message(const uint8_t* bytes, std::size_t size, V3Reply* reply) {
  ByteReader datagram(bytes, size);
  ByteReader message, global, flags, securityOctets, security;
  uint32_t version = 0, maxSize = 0, model = 0;
  if (!ReadElement(datagram, 0x30, &message) || !ReadUnsigned(message, &version) || version != 3)
    return false;
  if (!ReadElement(message, 0x30, &global) || !ReadUnsigned(global, &reply->msgId) ||
      !ReadUnsigned(global, &maxSize) || !ReadElement(global, 0x04, &flags) ||
      flags.Left() != 1 || !flags.Byte(&reply->flags) || !ReadUnsigned(global, &model) ||
      model != kUserSecurityModel)
    return false;
  if (!ReadElement(message, 0x04, &securityOctets) ||
      !ReadElement(securityOctets, 0x30, &security) || !ReadOctets(security, &reply->engineId) ||
      !ReadUnsigned(security, &reply->boots) || !ReadUnsigned(security, &reply->time) ||
      !ReadOctets(security, &reply->user))
    return false;
  ByteView auth;
  if (!ReadOctets(security, &auth) || !ReadOctets(security, &reply->privParams)) return false;
  reply->authOffset = static_cast<std::size_t>(auth.bytes - bytes);
  reply->authLength = auth.length;
  uint8_t tag = 0;
  if (!message.Peek(&tag)) return false;
  reply->encrypted = tag == 0x04;
  if (reply->encrypted) return ReadOctets(message, &reply->data);
  ByteReader scoped;
  const uint8_t* start = message.Here();
  if (!ReadElement(message, 0x30, &scoped)) return false;
  reply->data = ByteView{start, static_cast<std::size_t>(message.Here() - start)};
  return true;
}

bool ReadScopedPdu(const uint8_t* bytes, std::size_t size, ScopedPduReply* reply) {
  ByteReader outer(bytes, size);
  ByteReader scoped, pdu, bindings;
  ByteView contextName;
  uint32_t errorStatus = 0, errorIndex = 0;
  if (!ReadElement(outer, 0x30, &scoped)) return false;
  reply->whole = ByteView{bytes, outer.Offset()};
  if (!ReadOctets(scoped, &reply->contextEngineId) || !ReadOctets(scoped, &contextName) ||
      !ReadAnyElement(scoped, &reply->pduTag, &pdu) || !ReadUnsigned(pdu, &reply->requestId) ||
      !ReadUnsigned(pdu, &errorStatus) || !ReadUnsigned(pdu, &errorIndex) ||
      !ReadElement(pdu, 0x30, &bindings))
    return false;
  reply->report = reply->pduTag == kReportTag ? ReportOf(bindings) : ReportKind::None;
  return true;
}

const char* ReportText(ReportKind kind) {
  switch (kind) {
    case ReportKind::None: return "";
    case ReportKind::UnsupportedSecurityLevel: return "unsupported security level";
    case ReportKind::NotInTimeWindow: return "not in time window";
    case ReportKind::UnknownUserName: return "unknown user name";
    case ReportKind::UnknownEngineId: return "unknown engine ID";
    case ReportKind::WrongDigest: return "wrong digest";
    case ReportKind::DecryptionError: return "decryption error";
    case ReportKind::Other: return "other report";
  }
  return "";
}
