// Escaping of column texts for CSV, JSON and the terminal table.
#include "scanhost/output/text_escaping.h"

#include <cstdint>

namespace {

const char kHex[] = "0123456789abcdef";

// Length of the valid UTF-8 sequence at text[at], or 0 when there is none
// (overlong forms, surrogates and values past U+10FFFF are not valid); its
// code point in `codePoint`.
size_t Utf8Length(const std::string& text, size_t at, uint32_t* codePoint) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(at);
  size_t length = 0;
  uint32_t value = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07u;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    value = (value << 6) | (byte(at + i) & 0x3Fu);
  }
  if ((length == 3 && value < 0x800) || (length == 4 && value < 0x10000) || value > 0x10FFFF ||
      (value >= 0xD800 && value <= 0xDFFF))
    return 0;
  *codePoint = value;
  return length;
}

// The C1 controls (U+0080 to U+009F): terminals act on them as on ESC
// sequences, whether they come as one Latin-1 byte or as UTF-8.
bool IsC1(uint32_t codePoint) { return codePoint >= 0x80 && codePoint <= 0x9F; }

// Characters that move text they do not belong to: the bidirectional
// controls (embeddings, overrides, isolates and marks) reorder what follows
// them, on a terminal and on a page alike, and the line and paragraph
// separators break a line where a reader sees none.
bool MovesText(uint32_t codePoint) {
  return (codePoint >= 0x202A && codePoint <= 0x202E) ||
         (codePoint >= 0x2066 && codePoint <= 0x2069) || codePoint == 0x200E ||
         codePoint == 0x200F || codePoint == 0x061C || codePoint == 0x2028 || codePoint == 0x2029;
}

void AppendCodePoint(std::string* out, uint32_t codePoint) {
  *out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) *out += kHex[(codePoint >> shift) & 0x0F];
}

void AppendHexByte(std::string* out, const char* prefix, uint8_t value) {
  *out += prefix;
  *out += kHex[value >> 4];
  *out += kHex[value & 0x0F];
}

// Copies valid UTF-8 sequences as they are, except the C1 controls, whose
// code point goes to `escapeC1`, and the characters that move text, written
// as a backslash, u and four hex digits; every other byte goes to
// `escapeByte`.
template <typename EscapeByte, typename EscapeC1>
std::string Escaped(const std::string& text, EscapeByte escapeByte, EscapeC1 escapeC1) {
  std::string out;
  for (size_t at = 0; at < text.size();) {
    const auto byte = static_cast<uint8_t>(text[at]);
    uint32_t codePoint = 0;
    const size_t length = byte >= 0x80 ? Utf8Length(text, at, &codePoint) : 0;
    if (length > 0 && IsC1(codePoint)) {
      escapeC1(&out, codePoint);
      at += length;
    } else if (length > 0 && MovesText(codePoint)) {
      AppendCodePoint(&out, codePoint);
      at += length;
    } else if (length > 0) {
      out.append(text, at, length);
      at += length;
    } else {
      escapeByte(&out, byte);
      ++at;
    }
  }
  return out;
}

// A JSON string's form of an ASCII byte.
void JsonAsciiByte(std::string* out, uint8_t byte) {
  switch (byte) {
    case '"':
      *out += "\\\"";
      break;
    case '\\':
      *out += "\\\\";
      break;
    case '\n':
      *out += "\\n";
      break;
    case '\r':
      *out += "\\r";
      break;
    case '\t':
      *out += "\\t";
      break;
    case '\b':
      *out += "\\b";
      break;
    case '\f':
      *out += "\\f";
      break;
    default:
      if (byte < 0x20 || byte == 0x7F)
        AppendHexByte(out, "\\u00", byte);
      else
        *out += static_cast<char>(byte);
  }
}

}  // namespace

std::string CsvField(const std::string& text) {
  bool quote = false;
  for (const char c : text) {
    const auto byte = static_cast<uint8_t>(c);
    if (c == ',' || c == '"' || byte < 0x20 || byte == 0x7F) quote = true;
  }
  if (!quote) return text;
  std::string field = "\"";
  for (const char c : text) {
    if (c == '"') field += '"';
    field += c;
  }
  return field + "\"";
}

bool LooksLikeFormula(const std::string& text) {
  return !text.empty() && std::string("=+-@\t\r").find(text.front()) != std::string::npos;
}

std::string JsonString(const std::string& text) {
  const auto escapeC1 = [](std::string* out, uint32_t codePoint) {
    AppendHexByte(out, "\\u00", static_cast<uint8_t>(codePoint));
  };
  const auto escapeByte = [&](std::string* out, uint8_t byte) {
    if (IsC1(byte)) {
      escapeC1(out, byte);
    } else if (byte >= 0x80) {
      // Latin-1: the byte is the code point, written as two UTF-8 bytes.
      *out += static_cast<char>(0xC0 | (byte >> 6));
      *out += static_cast<char>(0x80 | (byte & 0x3F));
    } else {
      JsonAsciiByte(out, byte);
    }
  };
  return "\"" + Escaped(text, escapeByte, escapeC1) + "\"";
}

std::string TerminalText(const std::string& text) {
  const auto escapeByte = [](std::string* out, uint8_t byte) {
    if (byte == '\n')
      *out += "\\n";
    else if (byte == '\r')
      *out += "\\r";
    else if (byte == '\t')
      *out += "\\t";
    else if (byte == '\\')
      *out += "\\\\";
    else if (byte < 0x20 || byte >= 0x7F)
      AppendHexByte(out, "\\x", byte);
    else
      *out += static_cast<char>(byte);
  };
  // A C1 control in UTF-8 is shown as its two bytes.
  const auto escapeC1 = [](std::string* out, uint32_t codePoint) {
    AppendHexByte(out, "\\x", static_cast<uint8_t>(0xC0 | (codePoint >> 6)));
    AppendHexByte(out, "\\x", static_cast<uint8_t>(0x80 | (codePoint & 0x3F)));
  };
  return Escaped(text, escapeByte, escapeC1);
}

size_t DisplayWidth(const std::string& text) {
  size_t width = 0;
  for (const char c : text)
    if ((static_cast<uint8_t>(c) & 0xC0) != 0x80) ++width;
  return width;
}
