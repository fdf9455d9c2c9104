// Small text helpers the tests share: a file read whole, and a count.
#pragma once

#include <cstddef>
#include <string>

// The file's bytes; "" when it cannot be read.
std::string ReadWholeFile(const std::string& path);

// How many times `piece` stands in `text`, overlaps counted.
std::size_t Occurrences(const std::string& text, const std::string& piece);
