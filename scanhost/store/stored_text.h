// Texts on their way into and out of the store: the database keeps UTF-8,
// and what it gives back is outside data, bounded before use.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The longest text taken back from the store; longer ones are cut.
constexpr size_t kStoredTextLimit = 65536;

// `text` as valid UTF-8: valid sequences kept, every other byte taken as
// Latin-1 (as JSON reads the cells), NUL dropped.
std::string StorableText(const std::string& text);

// A text read back: at most kStoredTextLimit bytes ("" for NULL).
std::string BoundedText(const std::optional<std::string>& value);

// An address or number read back: false unless a decimal within `limit`.
bool StoredNumber(const std::optional<std::string>& value, uint64_t limit, uint64_t* number);
