// NameList: adding, walking and finding host names in the fixed area.
#include "dnsnames/name_list.h"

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
  for (const char* known = NextName(list, nullptr); known != nullptr;
       known = NextName(list, known))
    if (SameHostName(known, name)) return true;
  return false;
}
