// Parsers of nsswitch.conf's hosts line and of the hosts file, and the
// decision built on them.
#include "dnsnames/resolver_sources.h"

#include <cstring>

namespace {

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// One line of a file, without its line feed; comments ("#" to the end) cut off.
struct Line {
  const char* begin;
  const char* end;
};

bool NextLine(const char*& at, const char* end, Line& line) {
  if (at >= end) return false;
  const char* stop = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
  if (stop == nullptr) stop = end;
  line.begin = at;
  line.end = stop;
  const char* hash = static_cast<const char*>(std::memchr(at, '#', static_cast<std::size_t>(stop - at)));
  if (hash != nullptr) line.end = hash;
  at = stop < end ? stop + 1 : end;
  return true;
}

// The next blank-separated word of a line; false at the line's end.
bool NextWord(Line& line, Line& word) {
  while (line.begin < line.end && Blank(*line.begin)) ++line.begin;
  if (line.begin >= line.end) return false;
  word.begin = line.begin;
  while (line.begin < line.end && !Blank(*line.begin)) ++line.begin;
  word.end = line.begin;
  return true;
}

bool Is(const char* begin, const char* end, const char* text) {
  const std::size_t size = std::strlen(text);
  return static_cast<std::size_t>(end - begin) == size && std::memcmp(begin, text, size) == 0;
}

// The services of a hosts line, in order: action items in [...] are skipped.
HostsOrder ReadServices(const char* at, const char* end) {
  HostsOrder order;
  bool filesSeen = false;
  bool inAction = false;
  Line line{at, end};
  Line word;
  while (NextWord(line, word)) {
    // "[!UNAVAIL=return]" may be split by blanks; skip to its "]".
    const char* w = word.begin;
    while (w < word.end) {
      if (inAction) {
        if (*w == ']') inAction = false;
        ++w;
        continue;
      }
      if (*w == '[') {
        inAction = true;
        ++w;
        continue;
      }
      const char* nameEnd = w;
      while (nameEnd < word.end && *nameEnd != '[') ++nameEnd;
      if (Is(w, nameEnd, "files")) filesSeen = true;
      if (Is(w, nameEnd, "dns") && !order.dnsListed) {
        order.dnsListed = true;
        order.filesBeforeDns = filesSeen;
      }
      w = nameEnd;
    }
  }
  return order;
}

// One part of an inet_aton address: decimal, 0octal or 0xhex, at most `most`.
bool ReadNumberPart(const char*& at, const char* end, uint32_t most, uint32_t& value) {
  uint32_t base = 10;
  if (at < end && *at == '0') {
    base = 8;
    if (at + 1 < end && (at[1] == 'x' || at[1] == 'X')) {
      base = 16;
      at += 2;
      if (at >= end || *at == '.') {
        value = 0;  // "0x" alone reads as 0, as the C library has it
        return true;
      }
    }
  }
  if (at >= end || *at == '.') return false;
  uint64_t number = 0;
  while (at < end && *at != '.') {
    const char c = *at;
    uint32_t digit;
    if (c >= '0' && c <= '9') digit = static_cast<uint32_t>(c - '0');
    else if (c >= 'a' && c <= 'f') digit = static_cast<uint32_t>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') digit = static_cast<uint32_t>(c - 'A' + 10);
    else return false;
    if (digit >= base) return false;
    number = number * base + digit;
    if (number > most) return false;
    ++at;
  }
  value = static_cast<uint32_t>(number);
  return true;
}

// The address of a hosts line, as inet_aton reads it, in host byte order.
bool ReadAddress(const char* at, const char* end, uint32_t& address) {
  uint32_t parts[4];
  int count = 0;
  for (;;) {
    if (count == 4) return false;
    if (!ReadNumberPart(at, end, 0xFFFFFFFFu, parts[count])) return false;
    ++count;
    if (at >= end) break;
    ++at;  // the '.'
    if (at >= end) return false;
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

}  // namespace

HostsOrder ParseHostsOrder(FileBytes nsswitch) {
  if (nsswitch.present) {
    const char* at = nsswitch.bytes;
    const char* end = nsswitch.bytes + nsswitch.size;
    Line line;
    while (NextLine(at, end, line)) {
      Line rest = line;
      Line word;
      if (!NextWord(rest, word)) continue;
      // "hosts:" or "hosts :"; the services follow the colon.
      const char* colon = static_cast<const char*>(
          std::memchr(line.begin, ':', static_cast<std::size_t>(line.end - line.begin)));
      if (colon == nullptr) continue;
      const char* nameEnd = colon;
      while (nameEnd > word.begin && Blank(nameEnd[-1])) --nameEnd;
      if (!Is(word.begin, nameEnd, "hosts")) continue;
      return ReadServices(colon + 1, line.end);
    }
  }
  HostsOrder fallback;
  fallback.dnsListed = true;
  fallback.filesBeforeDns = false;
  return fallback;
}

bool HostsFileHasAddress(FileBytes hosts, uint32_t address) {
  if (!hosts.present) return false;
  uint8_t octets[4];
  std::memcpy(octets, &address, sizeof octets);
  const uint32_t wanted = (static_cast<uint32_t>(octets[0]) << 24) |
                          (static_cast<uint32_t>(octets[1]) << 16) |
                          (static_cast<uint32_t>(octets[2]) << 8) | octets[3];
  const char* at = hosts.bytes;
  const char* end = hosts.bytes + hosts.size;
  Line line;
  while (NextLine(at, end, line)) {
    Line word;
    Line name;
    if (!NextWord(line, word) || !NextWord(line, name)) continue;
    uint32_t lineAddress = 0;
    if (ReadAddress(word.begin, word.end, lineAddress) && lineAddress == wanted) return true;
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
