// A JSON text read into values, for reading back the scans scanhost wrote:
// every byte is checked through one cursor and nesting is bounded, so a
// file that is not what it claims is refused, never trusted.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

struct JsonValue {
  enum class Kind { Null, Boolean, Number, String, Array, Object };
  Kind kind = Kind::Null;
  bool boolean = false;
  std::string text;              // String: decoded to UTF-8; Number: as written
  std::vector<JsonValue> items;  // Array
  std::vector<std::pair<std::string, JsonValue>> members;  // Object, in order

  // The member named `name` of an object, or null.
  const JsonValue* Member(const std::string& name) const;
};

// Deeper nesting than this is refused (scanhost writes three levels).
constexpr size_t kJsonDepthLimit = 16;

// Parses `bytes` as one JSON value with blanks around it. False with the
// reason and the byte where it was found in `error`; a text that ends in
// the middle of a value says so ("ends early").
bool ParseJson(const std::string& bytes, JsonValue* value, std::string* error);
