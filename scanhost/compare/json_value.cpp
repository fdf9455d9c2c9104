// ParseJson: recursive descent over a ByteReader, bounded in depth.
#include "scanhost/compare/json_value.h"

#include <cstdint>
#include <cstring>

#include "plugin_api/byte_reader.h"

const JsonValue* JsonValue::Member(const std::string& name) const {
  for (const auto& member : members)
    if (member.first == name) return &member.second;
  return nullptr;
}

namespace {

class JsonParser {
 public:
  explicit JsonParser(const std::string& bytes)
      : in_(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()) {}

  bool Document(JsonValue* value) {
    SkipBlanks();
    if (!Value(value, 0)) return false;
    SkipBlanks();
    return in_.Empty() || Fail("more after the JSON value");
  }
  const std::string& Error() const { return error_; }

 private:
  bool Fail(const char* why) {
    if (error_.empty())
      error_ = std::string(in_.Empty() ? "ends early" : why) + " at byte " +
               std::to_string(in_.Offset());
    return false;
  }
  void SkipBlanks() {
    uint8_t c = 0;
    while (in_.Peek(&c) && (c == ' ' || c == '\t' || c == '\n' || c == '\r')) in_.Skip(1);
  }
  bool Expect(char wanted) {
    uint8_t c = 0;
    if (!in_.Byte(&c)) return Fail("ends early");
    return c == static_cast<uint8_t>(wanted) || Fail("unexpected byte");
  }
  bool Word(const char* word) {
    for (; *word != 0; ++word)
      if (!Expect(*word)) return false;
    return true;
  }

  bool Value(JsonValue* value, size_t depth) {
    if (depth > kJsonDepthLimit) return Fail("nested too deeply");
    uint8_t c = 0;
    if (!in_.Peek(&c)) return Fail("ends early");
    switch (c) {
      case '{':
        return Object(value, depth);
      case '[':
        return Array(value, depth);
      case '"':
        value->kind = JsonValue::Kind::String;
        return String(&value->text);
      case 't':
        value->kind = JsonValue::Kind::Boolean;
        value->boolean = true;
        return Word("true");
      case 'f':
        value->kind = JsonValue::Kind::Boolean;
        return Word("false");
      case 'n':
        value->kind = JsonValue::Kind::Null;
        return Word("null");
      default:
        value->kind = JsonValue::Kind::Number;
        return Number(&value->text);
    }
  }

  bool Object(JsonValue* value, size_t depth) {
    value->kind = JsonValue::Kind::Object;
    return Items('}', "unexpected byte in an object", [&] {
      std::pair<std::string, JsonValue> member;
      uint8_t c = 0;
      if (!in_.Peek(&c)) return Fail("ends early");
      if (c != '"') return Fail("a member name should start here");
      if (!String(&member.first)) return false;
      SkipBlanks();
      if (!Expect(':')) return false;
      SkipBlanks();
      if (!Value(&member.second, depth + 1)) return false;
      value->members.push_back(std::move(member));
      return true;
    });
  }

  bool Array(JsonValue* value, size_t depth) {
    value->kind = JsonValue::Kind::Array;
    return Items(']', "unexpected byte in an array", [&] {
      value->items.emplace_back();
      return Value(&value->items.back(), depth + 1);
    });
  }

  // The frame of an object or an array, from its opening byte: nothing
  // before `close`, or items that `item` reads, parted by commas.
  template <class ReadItem>
  bool Items(char close, const char* unexpected, ReadItem item) {
    in_.Skip(1);
    SkipBlanks();
    uint8_t c = 0;
    if (in_.Peek(&c) && c == static_cast<uint8_t>(close)) return in_.Skip(1);
    for (;;) {
      SkipBlanks();
      if (!item()) return false;
      SkipBlanks();
      if (!in_.Byte(&c)) return Fail("ends early");
      if (c == static_cast<uint8_t>(close)) return true;
      if (c != ',') return Fail(unexpected);
    }
  }

  // RFC 8259's number, nothing looser: -? (0 | [1-9][0-9]*) (.[0-9]+)?
  // ([eE][+-]?[0-9]+)?, so what is read back is what a JSON writer wrote.
  bool Number(std::string* digits) {
    uint8_t c = 0;
    const auto next = [&](const char* allowed) {
      if (!in_.Peek(&c) || c == 0 || std::strchr(allowed, static_cast<char>(c)) == nullptr)
        return false;
      *digits += static_cast<char>(c);
      in_.Skip(1);
      return true;
    };
    const auto run = [&] {
      size_t taken = 0;
      while (next("0123456789")) ++taken;
      return taken;
    };
    next("-");
    if (next("0")) {
      if (in_.Peek(&c) && c >= '0' && c <= '9') return Fail("a number with a leading zero");
    } else if (run() == 0) {
      return Fail("not a JSON value");
    }
    if (next(".") && run() == 0) return Fail("a number without digits after its point");
    if (next("eE")) {
      next("+-");
      if (run() == 0) return Fail("a number without an exponent");
    }
    return digits->size() <= 64 || Fail("a number too long");
  }

  bool Hex4(uint32_t* unit) {
    *unit = 0;
    for (int i = 0; i < 4; ++i) {
      uint8_t c = 0;
      if (!in_.Byte(&c)) return Fail("ends early");
      const int digit = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
      if (digit < 0) return Fail("a \\u escape without four hexadecimal digits");
      *unit = *unit * 16 + static_cast<uint32_t>(digit);
    }
    return true;
  }

  static void AppendUtf8(uint32_t code, std::string* text) {
    if (code < 0x80) {
      *text += static_cast<char>(code);
    } else if (code < 0x800) {
      *text += static_cast<char>(0xC0 | (code >> 6));
      *text += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      *text += static_cast<char>(0xE0 | (code >> 12));
      *text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      *text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      *text += static_cast<char>(0xF0 | (code >> 18));
      *text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      *text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      *text += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  bool Escape(std::string* text) {
    uint8_t c = 0;
    if (!in_.Byte(&c)) return Fail("ends early");
    switch (c) {
      case '"':
      case '\\':
      case '/':
        *text += static_cast<char>(c);
        return true;
      case 'b':
        *text += '\b';
        return true;
      case 'f':
        *text += '\f';
        return true;
      case 'n':
        *text += '\n';
        return true;
      case 'r':
        *text += '\r';
        return true;
      case 't':
        *text += '\t';
        return true;
      case 'u':
        break;
      default:
        return Fail("an unknown escape");
    }
    uint32_t code = 0;
    if (!Hex4(&code)) return false;
    if (code >= 0xDC00 && code <= 0xDFFF) return Fail("a lone low surrogate");
    if (code >= 0xD800 && code <= 0xDBFF) {
      uint32_t low = 0;
      if (!Expect('\\') || !Expect('u') || !Hex4(&low)) return false;
      if (low < 0xDC00 || low > 0xDFFF) return Fail("a high surrogate without its low one");
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
    }
    AppendUtf8(code, text);
    return true;
  }

  bool String(std::string* text) {
    in_.Skip(1);  // the opening quote
    for (;;) {
      uint8_t c = 0;
      if (!in_.Byte(&c)) return Fail("ends early");
      if (c == '"') return true;
      if (c < 0x20) return Fail("a control byte inside a string");
      if (c == '\\') {
        if (!Escape(text)) return false;
      } else {
        *text += static_cast<char>(c);
      }
    }
  }

  ByteReader in_;
  std::string error_;
};

}  // namespace

bool ParseJson(const std::string& bytes, JsonValue* value, std::string* error) {
  JsonParser parser(bytes);
  *value = JsonValue();
  if (parser.Document(value)) return true;
  *error = parser.Error();
  return false;
}
