// Platform step: the reverse lookup of one address, handed back as plain data.
#pragma once

#include <cstdint>

#include "reverse_dns/name_list.h"
#include "reverse_dns/ptr_answer.h"

struct AliasLookup {
  bool found;                // the resolver has a host entry for the address
  NameList aliases;          // the entry's alias names, in the resolver's order
  char name[kHostNameText];  // the entry's official name, cut to fit
};

// Looks up `address` (in_addr form, passed on unchanged: 4 bytes, AF_INET)
// and fills *lookup. Aliases beyond the list's room are left out.
void LookupAliases(uint32_t address, AliasLookup* lookup);
