// DnsNamesScan: LookupAliases; when DNS gave an entry without aliases, every
// PTR name from DNS in canonical order, the first being the entry's primary
// name and the others its aliases; then FormatAliases.
#include "reverse_dns/dnsnames_scan.h"

#include "reverse_dns/alias_lookup.h"
#include "reverse_dns/format_aliases.h"
#include "reverse_dns/reverse_dns_names.h"

int32_t DnsNamesScan(uint32_t address, char* text, int32_t textSize) noexcept {
  AliasLookup lookup;
  LookupAliases(address, &lookup);
  if (!lookup.found) return 0;
  // The resolver builds its entry from the first PTR name of a reverse
  // answer, in whatever order the server sent them, and drops the others.
  // An entry with aliases of its own sends no query.
  if (lookup.aliases.count == 0 && lookup.name[0] != '\0') {
    NameList names;
    if (ReverseDnsNames(address, lookup.name, &names)) {
      const char* primary = NextName(names, nullptr);
      for (const char* alias = NextName(names, primary); alias != nullptr;
           alias = NextName(names, alias))
        AddName(&lookup.aliases, alias);
    }
  }
  if (lookup.aliases.count == 0) return 0;
  FormatAliases(lookup.aliases, text, textSize);
  return 1;
}
