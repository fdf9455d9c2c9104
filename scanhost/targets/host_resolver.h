// The system resolver as scanhost uses it: a target's host name to an
// address, and an address to its primary name for the Name column.
#pragma once

#include <cstdint>
#include <string>

#include "plugin_api/plugin_api.h"

// The first IPv4 address that the system resolver gives for `name`, in host
// order. Returns false with the resolver's reason otherwise.
bool ResolveHostName(const std::string& name, uint32_t* address, std::string* error);

// The primary name of `address` (network order) from the system resolver's
// reverse lookup (hosts file or DNS, as the system is set up), or false when
// it has none. Of several names from DNS, the first in DNS's canonical
// order (reverse_dns/reverse_dns_names.h): the others are the Aliases column's.
// A name is required: the address is never given back as text.
// `localError` is the errno of a lookup that failed for a local cause (no
// descriptor, no memory), else 0.
bool LookUpAddressName(uint32_t address, std::string* name, int* localError);

// The host's own Name column, shaped like a plug-in's Scan so that the worker
// pool runs it beside the plug-ins: the name, cut to `textSize` - 1 bytes, or
// an empty text. It leaves errno 0 unless the lookup failed for a local
// cause, so that the pool counts only those as local failures.
int32_t PLUGIN_CALL ScanAddressName(uint32_t address, char* text, int32_t textSize);
