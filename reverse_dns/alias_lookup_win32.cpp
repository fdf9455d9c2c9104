// LookupAliases on Windows: gethostbyaddr, and a copy of the entry's aliases.
#include "reverse_dns/alias_lookup.h"

#include <winsock2.h>

#include <cstring>

void LookupAliases(uint32_t address, AliasLookup* lookup) {
  lookup->found = false;
  lookup->name[0] = '\0';
  ClearNames(&lookup->aliases);
  // The four bytes exactly as the host passed them: already in network order.
  const hostent* entry = gethostbyaddr(reinterpret_cast<const char*>(&address), 4, AF_INET);
  if (entry == nullptr) return;
  lookup->found = true;
  if (entry->h_name != nullptr) {
    std::strncpy(lookup->name, entry->h_name, sizeof lookup->name - 1);
    lookup->name[sizeof lookup->name - 1] = '\0';
  }
  // The entry belongs to Windows Sockets and this thread: copy before returning.
  if (entry->h_aliases != nullptr)
    for (char** alias = entry->h_aliases; *alias != nullptr; ++alias)
      if (!AddName(&lookup->aliases, *alias)) break;
}
