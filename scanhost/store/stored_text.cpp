// StorableText, BoundedText and StoredNumber.
#include "scanhost/store/stored_text.h"

namespace {

// The length of the valid UTF-8 sequence at `at`, 0 when there is none.
size_t Utf8Length(const std::string& text, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  size_t length = 0;
  uint32_t least = 0;
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    least = 0x10000;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  uint32_t point = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    point = (point << 6) | (byte(at + i) & 0x3F);
  }
  if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

std::string StorableText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    if (text[at] == '\0') {
      ++at;
      continue;
    }
    const size_t length = Utf8Length(text, at);
    if (length != 0) {
      out.append(text, at, length);
      at += length;
      continue;
    }
    const auto latin1 = static_cast<unsigned char>(text[at++]);
    out += static_cast<char>(0xC0 | (latin1 >> 6));
    out += static_cast<char>(0x80 | (latin1 & 0x3F));
  }
  return out;
}

std::string BoundedText(const std::optional<std::string>& value) {
  if (!value) return "";
  return value->size() <= kStoredTextLimit ? *value : value->substr(0, kStoredTextLimit);
}

bool StoredNumber(const std::optional<std::string>& value, uint64_t limit, uint64_t* number) {
  if (!value || value->empty() || value->size() > 19) return false;
  uint64_t n = 0;
  for (const char c : *value) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + static_cast<uint64_t>(c - '0');
  }
  if (n > limit) return false;
  *number = n;
  return true;
}
