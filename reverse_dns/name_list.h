// NameList: host names packed one after another in a fixed area, so that a
// Scan collects them without allocating.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr std::size_t kNameListBytes = 8192;

// Each name is stored with its NUL, in the order added.
struct NameList {
  char bytes[kNameListBytes];
  std::size_t used;
  int count;
};

void ClearNames(NameList* list);

// Adds a copy of `name`; false (the list unchanged) when it has no room.
bool AddName(NameList* list, const char* name);

// Adds a copy of `name` at its place in canonical order (below); false (the
// list unchanged) when it has no room.
bool AddNameInCanonicalOrder(NameList* list, const char* name);

// DNS's canonical order of a record set's names (RFC 4034, 6.3): their
// uncompressed wire forms in lower case compared byte by byte, so that the
// same set sorts the same whatever order a server sent it in.
bool CanonicalNameBefore(const char* a, const char* b);

// The first name (`after` null) or the one after `after`; null at the end.
const char* NextName(const NameList& list, const char* after);

// Host names compare without regard to ASCII case.
bool SameHostName(const char* a, const char* b);
bool HasName(const NameList& list, const char* name);
