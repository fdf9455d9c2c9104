// ReadPtrAnswer: a walk of a reverse DNS reply with the checked reader.
#include "reverse_dns/ptr_answer.h"

#include <cstring>

#include "plugin_api/byte_reader.h"
#include "plugin_api/decimal_text.h"

namespace {

constexpr std::size_t kHeaderSize = 12;
constexpr std::size_t kWireNameMax = 255;  // uncompressed, length bytes included
constexpr uint16_t kTypePtr = 12;
constexpr uint16_t kTypeCname = 5;
constexpr uint16_t kClassIn = 1;

// A name in uncompressed wire form: length-prefixed labels ending in 0.
struct WireName {
  uint8_t bytes[kWireNameMax];
  std::size_t size = 0;
};

// Expands the possibly compressed name where `at` stands in `message` (a
// reader of the whole message) and moves `at` just past the name where it
// sits (not where pointers lead). Every pointer must lead strictly
// backwards, so a loop cannot form.
bool ExpandName(const ByteReader& message, ByteReader* at, WireName& name) {
  name.size = 0;
  ByteReader cursor = *at;
  bool jumped = false;
  std::size_t lowest = at->Offset();  // a pointer must go below every place read so far
  for (;;) {
    uint8_t head = 0;
    if (!cursor.Byte(&head)) return false;
    if ((head & 0xC0) == 0xC0) {
      uint8_t low = 0;
      if (!cursor.Byte(&low)) return false;
      if (!jumped) *at = cursor;
      jumped = true;
      const std::size_t target = static_cast<std::size_t>(((head & 0x3F) << 8) | low);
      if (target >= lowest) return false;
      lowest = target;
      cursor = message;
      if (!cursor.SeekTo(target)) return false;
      continue;
    }
    if ((head & 0xC0) != 0) return false;  // 01 and 10 label types: not for host names
    if (name.size + 1u + head > kWireNameMax) return false;
    name.bytes[name.size] = head;
    if (!cursor.Copy(name.bytes + name.size + 1, head)) return false;
    name.size += 1u + head;
    if (head == 0) break;
  }
  if (!jumped) *at = cursor;
  return true;
}

char Lower(uint8_t c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c); }

bool SameName(const WireName& a, const WireName& b) {
  if (a.size != b.size) return false;
  for (std::size_t i = 0; i < a.size; ++i)
    if (Lower(a.bytes[i]) != Lower(b.bytes[i])) return false;
  return true;
}

// The system resolver's own host-name rule: labels of [0-9A-Za-z_-] only,
// and no leading '-' (it would read as an option).
bool ValidHostName(const WireName& name) {
  if (name.size < 2 || name.bytes[0] == 0) return false;  // the root is no host
  if (name.bytes[1] == '-') return false;
  for (std::size_t at = 0; name.bytes[at] != 0; at += 1u + name.bytes[at])
    for (std::size_t i = at + 1; i <= at + name.bytes[at]; ++i) {
      const uint8_t c = name.bytes[i];
      const bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                      c == '-' || c == '_';
      if (!ok) return false;
    }
  return true;
}

// Valid host names hold no bytes that need escaping: labels joined by dots.
void NameText(const WireName& name, char* out) {
  std::size_t used = 0;
  for (std::size_t at = 0; name.bytes[at] != 0; at += 1u + name.bytes[at]) {
    if (used != 0) out[used++] = '.';
    std::memcpy(out + used, name.bytes + at + 1, name.bytes[at]);
    used += name.bytes[at];
  }
  out[used] = '\0';
}

// The reverse name of `address` in wire form.
void ReverseWireName(uint32_t address, WireName& name) {
  uint8_t octets[4];
  std::memcpy(octets, &address, sizeof octets);
  name.size = 0;
  for (int i = 3; i >= 0; --i) {
    char digits[kMostDecimalDigits + 1];
    const std::size_t count = DecimalDigits(octets[i], digits);
    name.bytes[name.size++] = static_cast<uint8_t>(count);
    std::memcpy(name.bytes + name.size, digits, count);
    name.size += count;
  }
  const uint8_t suffix[] = {7, 'i', 'n', '-', 'a', 'd', 'd', 'r', 4, 'a', 'r', 'p', 'a', 0};
  std::memcpy(name.bytes + name.size, suffix, sizeof suffix);
  name.size += sizeof suffix;
}

struct Record {
  WireName owner;
  uint16_t type;
  uint16_t klass;
  std::size_t data;      // offset of the record's data in the message
  std::size_t dataSize;  // its length, inside the message
};

// Reads the record where `at` stands and moves `at` past it.
bool ReadRecord(const ByteReader& message, ByteReader* at, Record& record) {
  uint32_t timeToLive = 0;
  uint16_t dataSize = 0;
  if (!ExpandName(message, at, record.owner) || !at->Be16(&record.type) ||
      !at->Be16(&record.klass) || !at->Be32(&timeToLive) || !at->Be16(&dataSize))
    return false;
  record.data = at->Offset();
  record.dataSize = dataSize;
  return at->Skip(dataSize);
}

// The name a PTR or CNAME record carries: exactly its data, no more.
bool RecordName(const ByteReader& message, const Record& record, WireName& name) {
  ByteReader at = message;
  if (!at.SeekTo(record.data) || !ExpandName(message, &at, name)) return false;
  return at.Offset() == record.data + record.dataSize;
}

}  // namespace

void ReverseQueryName(uint32_t address, char* out, std::size_t outSize) {
  if (outSize == 0) return;
  WireName wire;
  ReverseWireName(address, wire);
  // At most 29 characters: four octets of three digits, their dots, the suffix.
  char name[32];
  NameText(wire, name);
  const std::size_t used = std::strlen(name);
  const std::size_t taken = used < outSize - 1 ? used : outSize - 1;
  std::memcpy(out, name, taken);
  out[taken] = '\0';
}

int ReadPtrAnswer(const uint8_t* message, std::size_t length, uint32_t address, PtrNameSink sink,
                  void* context) {
  if (message == nullptr) return 0;
  const ByteReader whole(message, length);
  ByteReader at = whole;
  uint16_t flags = 0, questions = 0, answers = 0;
  if (!at.Skip(2) || !at.Be16(&flags) || !at.Be16(&questions) || !at.Be16(&answers) ||
      !at.Skip(kHeaderSize - 8))
    return 0;
  if ((flags & 0x8000) == 0 || (flags & 0x000F) != 0) return 0;  // a reply, no error
  if (questions != 1) return 0;                                  // our one question

  WireName question;
  ReverseWireName(address, question);
  WireName asked;
  uint16_t askedType = 0, askedClass = 0;
  if (!ExpandName(whole, &at, asked) || !at.Be16(&askedType) || !at.Be16(&askedClass)) return 0;
  if (!SameName(asked, question) || askedType != kTypePtr || askedClass != kClassIn) return 0;

  // First the whole answer section must hold together; only then is any of it used.
  const ByteReader start = at;
  for (uint16_t i = 0; i < answers; ++i) {
    Record record;
    if (!ReadRecord(whole, &at, record)) return 0;
  }

  WireName expected = question;
  int hops = 0;
  int given = 0;
  at = start;
  for (uint16_t i = 0; i < answers; ++i) {
    Record record;
    ReadRecord(whole, &at, record);
    if (record.klass != kClassIn || !SameName(record.owner, expected)) continue;
    WireName target;
    if (record.type == kTypeCname) {
      if (++hops > kMostCnameHops || !RecordName(whole, record, target)) return given;
      expected = target;
    } else if (record.type == kTypePtr) {
      if (!RecordName(whole, record, target) || !ValidHostName(target)) continue;
      char text[kHostNameText];
      NameText(target, text);
      sink(text, context);
      ++given;
    }
  }
  return given;
}
