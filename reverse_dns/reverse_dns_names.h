// The names DNS holds for an address, in one order that does not depend on
// the order a name server sends them in: what the alias column and a host's
// name column share, so that together they show each name once.
#pragma once

#include <cstdint>

#include "reverse_dns/name_list.h"

// When the system resolver's entry for `address` (in_addr form), named
// `entryName`, came from DNS, asks DNS the reverse question again and fills
// *names with every name of its answer in canonical order (name_list.h):
// the first is the address's primary name, the others its aliases. False,
// with *names empty, when the entry came from elsewhere (the hosts file) or
// DNS's answer does not hold the entry's name.
bool ReverseDnsNames(uint32_t address, const char* entryName, NameList* names);
