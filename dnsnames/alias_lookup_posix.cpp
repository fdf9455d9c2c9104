// LookupAliases through glibc's reentrant resolver.
#include "dnsnames/alias_lookup.h"

#include <netdb.h>
#include <netinet/in.h>

#include <cerrno>

namespace {

// Host entries larger than this are taken as a failed lookup rather than
// grown further.
constexpr std::size_t kMostEntryBuffer = 1 << 20;

}  // namespace

AliasLookup LookupAliases(uint32_t address) {
  AliasLookup lookup;
  hostent entry{};
  hostent* result = nullptr;
  int hostError = 0;
  std::vector<char> buffer(1024);
  int status;
  for (;;) {
    status = gethostbyaddr_r(&address, sizeof address, AF_INET, &entry, buffer.data(),
                             buffer.size(), &result, &hostError);
    if (status != ERANGE || buffer.size() >= kMostEntryBuffer) break;
    buffer.resize(buffer.size() * 2);  // never a cut entry: retry with more room
  }
  if (status != 0 || result == nullptr) return lookup;

  lookup.found = true;
  for (char** alias = result->h_aliases; alias != nullptr && *alias != nullptr; ++alias)
    lookup.aliases.emplace_back(*alias);
  if (result->h_name != nullptr) lookup.name = result->h_name;
  return lookup;
}
