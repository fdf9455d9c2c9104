// --compare last: the store's last observations of the targets as the
// earlier scan that the comparison reads, the one place where the store
// meets the comparison.
#pragma once

#include <string>

#include "scanhost/compare/old_scan.h"
#include "scanhost/store/store_connection.h"
#include "scanhost/targets/address_set.h"

// The last observation of each address of `targets` (whichever scan, site or
// shard made it) as an OldScan: the columns met; each address last found
// asked (not down) with its cells, TimeOut where every column was silent;
// per row, the columns its scan had and when that scan began. False with a
// message in `error`.
bool ReadStoredOldScan(StoreConnection& store, const std::string& storeName,
                       const AddressSet& targets, OldScan* scan, std::string* error);
