// NameList: adding, walking and finding host names in the fixed area.
#include "reverse_dns/name_list.h"

#include <cstring>

void ClearNames(NameList* list) {
  list->used = 0;
  list->count = 0;
}

bool AddName(NameList* list, const char* name) {
  const std::size_t length = std::strlen(name);
  if (length + 1 > kNameListBytes - list->used) return false;
  std::memcpy(list->bytes + list->used, name, length + 1);
  list->used += length + 1;
  ++list->count;
  return true;
}

namespace {

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

std::size_t LabelLength(const char* at) {
  std::size_t length = 0;
  while (at[length] != '\0' && at[length] != '.') ++length;
  return length;
}

}  // namespace

bool CanonicalNameBefore(const char* a, const char* b) {
  for (;;) {
    // Each label's length byte, then its bytes; the root's 0 ends the name.
    const std::size_t lengthA = LabelLength(a);
    const std::size_t lengthB = LabelLength(b);
    if (lengthA != lengthB) return lengthA < lengthB;
    if (lengthA == 0) return false;
    for (std::size_t i = 0; i < lengthA; ++i) {
      const auto x = static_cast<unsigned char>(LowerAscii(a[i]));
      const auto y = static_cast<unsigned char>(LowerAscii(b[i]));
      if (x != y) return x < y;
    }
    a += lengthA;
    b += lengthB;
    if (*a == '.') ++a;
    if (*b == '.') ++b;
  }
}

bool AddNameInCanonicalOrder(NameList* list, const char* name) {
  const std::size_t length = std::strlen(name);
  if (length + 1 > kNameListBytes - list->used) return false;
  const char* before = NextName(*list, nullptr);
  while (before != nullptr && CanonicalNameBefore(before, name)) before = NextName(*list, before);
  const std::size_t at =
      before == nullptr ? list->used : static_cast<std::size_t>(before - list->bytes);
  std::memmove(list->bytes + at + length + 1, list->bytes + at, list->used - at);
  std::memcpy(list->bytes + at, name, length + 1);
  list->used += length + 1;
  ++list->count;
  return true;
}

const char* NextName(const NameList& list, const char* after) {
  const std::size_t at =
      after == nullptr ? 0 : static_cast<std::size_t>(after - list.bytes) + std::strlen(after) + 1;
  return at < list.used ? list.bytes + at : nullptr;
}

bool SameHostName(const char* a, const char* b) {
  for (;; ++a, ++b) {
    const char x = (*a >= 'A' && *a <= 'Z') ? static_cast<char>(*a + 32) : *a;
    const char y = (*b >= 'A' && *b <= 'Z') ? static_cast<char>(*b + 32) : *b;
    if (x != y) return false;
    if (x == '\0') return true;
  }
}

bool HasName(const NameList& list, const char* name) {
  for (const char* known = NextName(list, nullptr); known != nullptr; known = NextName(list, known))
    if (SameHostName(known, name)) return true;
  return false;
}
