// LookupAliases through glibc's reentrant resolver.
#include "reverse_dns/alias_lookup.h"

#include <netdb.h>
#include <netinet/in.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// Most entries fit in the first buffer, which lives in the call; larger
// ones get room from the heap, up to this much, then count as a failed
// lookup rather than grow further.
constexpr std::size_t kFirstEntryBuffer = 4096;
constexpr std::size_t kMostEntryBuffer = 1 << 20;

void CopyEntry(const hostent& entry, AliasLookup* lookup) {
  lookup->found = true;
  for (char** alias = entry.h_aliases; alias != nullptr && *alias != nullptr; ++alias)
    if (!AddName(&lookup->aliases, *alias)) break;
  if (entry.h_name != nullptr) {
    std::strncpy(lookup->name, entry.h_name, sizeof lookup->name - 1);
    lookup->name[sizeof lookup->name - 1] = '\0';
  }
}

}  // namespace

void LookupAliases(uint32_t address, AliasLookup* lookup) {
  lookup->found = false;
  lookup->name[0] = '\0';
  ClearNames(&lookup->aliases);
  hostent entry{};
  hostent* result = nullptr;
  int hostError = 0;
  char first[kFirstEntryBuffer];
  int status = gethostbyaddr_r(&address, sizeof address, AF_INET, &entry, first, sizeof first,
                               &result, &hostError);
  if (status == 0 && result != nullptr) {
    CopyEntry(*result, lookup);
    return;
  }
  // Never a cut entry: retry with more room.
  char* grown = nullptr;
  for (std::size_t size = 2 * kFirstEntryBuffer; status == ERANGE && size <= kMostEntryBuffer;
       size *= 2) {
    char* larger = static_cast<char*>(std::realloc(grown, size));
    if (larger == nullptr) break;
    grown = larger;
    status = gethostbyaddr_r(&address, sizeof address, AF_INET, &entry, grown, size, &result,
                             &hostError);
  }
  if (status == 0 && result != nullptr) CopyEntry(*result, lookup);
  std::free(grown);
}
