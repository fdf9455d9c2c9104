// The name a user most likely meant: for a mistyped option or column.
#pragma once

#include <string>
#include <vector>

// The number of one-character edits that turn `a` into `b`.
size_t EditDistance(const std::string& a, const std::string& b);

// Whether `a` and `b` are the same name in any letter case (ASCII).
bool SameName(const std::string& a, const std::string& b);

// Of `candidates`, the one that `given` spells in other letter case, else
// the nearest within two edits (letter case aside); "" when none is.
std::string NearestName(const std::string& given, const std::vector<std::string>& candidates);
