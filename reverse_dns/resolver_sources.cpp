// Parsers of nsswitch.conf's hosts line and of the hosts file, and the
// decision built on them.
#include "reverse_dns/resolver_sources.h"

#include <cstring>

#include "plugin_api/byte_reader.h"
#include "util/byte_order.h"

namespace {

bool Blank(uint8_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Where `c` first stands among the bytes left, or false.
bool Find(const ByteReader& text, uint8_t c, std::size_t* offset) {
  if (text.Empty()) return false;
  const void* found = std::memchr(text.Here(), c, text.Left());
  if (found == nullptr) return false;
  *offset = static_cast<std::size_t>(static_cast<const uint8_t*>(found) - text.Here());
  return true;
}

// The next line of a file, without its line feed; a comment ("#" to the
// end) cut off.
bool NextLine(ByteReader& file, ByteReader& line) {
  if (file.Empty()) return false;
  std::size_t size = file.Left();
  const bool ended = Find(file, '\n', &size);
  file.Split(size, &line);
  if (ended) file.Skip(1);
  std::size_t hash = 0;
  if (Find(line, '#', &hash)) ByteReader(line).Split(hash, &line);
  return true;
}

void SkipBlanks(ByteReader& text) {
  uint8_t c = 0;
  while (text.Peek(&c) && Blank(c)) text.Skip(1);
}

// The next blank-separated word of a line; false at the line's end.
bool NextWord(ByteReader& line, ByteReader& word) {
  SkipBlanks(line);
  if (line.Empty()) return false;
  std::size_t size = 0;
  ByteReader scan = line;
  uint8_t c = 0;
  while (scan.Byte(&c) && !Blank(c)) ++size;
  line.Split(size, &word);
  return true;
}

bool Is(const ByteReader& word, const char* text) {
  const std::size_t size = std::strlen(text);
  return word.Left() == size && std::memcmp(word.Here(), text, size) == 0;
}

// The services of a hosts line, in order: action items in [...] are skipped.
HostsOrder ReadServices(ByteReader line) {
  HostsOrder order;
  bool filesSeen = false;
  bool inAction = false;
  ByteReader word;
  while (NextWord(line, word)) {
    // "[!UNAVAIL=return]" may be split by blanks; skip to its "]".
    uint8_t c = 0;
    while (word.Peek(&c)) {
      if (inAction || c == '[') {
        inAction = c != ']' && (inAction || c == '[');
        word.Skip(1);
        continue;
      }
      std::size_t size = word.Left();
      Find(word, '[', &size);
      ByteReader name;
      word.Split(size, &name);
      if (Is(name, "files")) filesSeen = true;
      if (Is(name, "dns") && !order.dnsListed) {
        order.dnsListed = true;
        order.filesBeforeDns = filesSeen;
      }
    }
  }
  return order;
}

// One part of an inet_aton address: decimal, 0octal or 0xhex, at most `most`;
// `at` moves to the '.' after it or the end.
bool ReadNumberPart(ByteReader& at, uint32_t most, uint32_t& value) {
  uint32_t base = 10;
  uint8_t c = 0;
  if (at.Peek(&c) && c == '0') {
    base = 8;
    ByteReader after = at;
    uint8_t x = 0;
    after.Skip(1);
    if (after.Peek(&x) && (x == 'x' || x == 'X')) {
      base = 16;
      after.Skip(1);
      at = after;
      if (!at.Peek(&c) || c == '.') {
        value = 0;  // "0x" alone reads as 0, as the C library has it
        return true;
      }
    }
  }
  if (!at.Peek(&c) || c == '.') return false;
  uint64_t number = 0;
  while (at.Peek(&c) && c != '.') {
    uint32_t digit;
    if (c >= '0' && c <= '9')
      digit = static_cast<uint32_t>(c - '0');
    else if (c >= 'a' && c <= 'f')
      digit = static_cast<uint32_t>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F')
      digit = static_cast<uint32_t>(c - 'A' + 10);
    else
      return false;
    if (digit >= base) return false;
    number = number * base + digit;
    if (number > most) return false;
    at.Skip(1);
  }
  value = static_cast<uint32_t>(number);
  return true;
}

// The address of a hosts line, as inet_aton reads it, in host byte order.
bool ReadAddress(ByteReader at, uint32_t& address) {
  uint32_t parts[4];
  int count = 0;
  for (;;) {
    if (count == 4) return false;
    if (!ReadNumberPart(at, 0xFFFFFFFFu, parts[count])) return false;
    ++count;
    if (at.Empty()) break;
    at.Skip(1);  // the '.'
    if (at.Empty()) return false;
  }
  for (int i = 0; i < count - 1; ++i)
    if (parts[i] > 0xFF) return false;
  const uint32_t last = parts[count - 1];
  const uint32_t lastMost[] = {0xFFFFFFFFu, 0xFFFFFFu, 0xFFFFu, 0xFFu};
  if (last > lastMost[count - 1]) return false;
  address = 0;
  for (int i = 0; i < count - 1; ++i) address |= parts[i] << (24 - 8 * i);
  address |= last;
  return true;
}

ByteReader FileReader(FileBytes file) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(file.bytes);
  return ByteReader(bytes, bytes == nullptr ? 0 : file.size);
}

}  // namespace

HostsOrder ParseHostsOrder(FileBytes nsswitch) {
  if (nsswitch.present) {
    ByteReader file = FileReader(nsswitch);
    ByteReader line;
    while (NextLine(file, line)) {
      // "hosts:" or "hosts :"; the services follow the colon.
      std::size_t colon = 0;
      if (!Find(line, ':', &colon)) continue;
      ByteReader name;
      line.Split(colon, &name);
      line.Skip(1);
      SkipBlanks(name);
      ByteReader word;
      if (!NextWord(name, word) || !Is(word, "hosts")) continue;
      SkipBlanks(name);
      if (!name.Empty()) continue;
      return ReadServices(line);
    }
  }
  HostsOrder fallback;
  fallback.dnsListed = true;
  fallback.filesBeforeDns = false;
  return fallback;
}

bool HostsFileHasAddress(FileBytes hosts, uint32_t address) {
  if (!hosts.present) return false;
  const uint32_t wanted = HostOrder(address);
  ByteReader file = FileReader(hosts);
  ByteReader line;
  while (NextLine(file, line)) {
    ByteReader word;
    ByteReader name;
    if (!NextWord(line, word) || !NextWord(line, name)) continue;
    uint32_t lineAddress = 0;
    if (ReadAddress(word, lineAddress) && lineAddress == wanted) return true;
  }
  return false;
}

bool EntryCameFromDns(FileBytes nsswitch, FileBytes hosts, uint32_t address) {
  const HostsOrder order = ParseHostsOrder(nsswitch);
  if (!order.dnsListed) return false;
  if (!order.filesBeforeDns) return true;
  if (!hosts.present) return false;  // unknown: it may have been the hosts file
  return !HostsFileHasAddress(hosts, address);
}
