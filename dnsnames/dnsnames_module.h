// dnsnames: the column of each address's reverse-DNS alias names.
#pragma once

#include "dnsnames/dnsnames_identity.h"
#include "reverse_dns/dnsnames_module.h"

constexpr ColumnModule kColumnModule = DnsNamesModule(kDnsNamesIdentity);
