// linkaddr: the column of each address's hardware address, by ARP.
#pragma once

#include "link_layer/linkaddr_module.h"
#include "linkaddr/linkaddr_identity.h"

constexpr ColumnModule kColumnModule = LinkAddrModule(kLinkAddrIdentity);
