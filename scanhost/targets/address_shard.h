// --shard K/N: the K-th of N disjoint parts of a scan's addresses, as zmap
// and masscan split a range among scanners: the address at position i of the
// sorted set (after the exclusions) goes to part (i mod N) + 1. The N parts
// together are the whole set, each address in one of them.
#pragma once

#include <cstdint>
#include <string>

#include "scanhost/targets/address_set.h"

// The most parts a range is cut into.
constexpr uint32_t kShardLimit = 65536;

struct Shard {
  uint32_t index = 1;  // K, from 1
  uint32_t count = 1;  // N
};

// "K/N" with 1 <= K <= N <= kShardLimit; false with a message naming --shard.
bool ParseShard(const std::string& text, Shard* shard, std::string* error);

// The addresses of `set` in `shard`.
AddressSet ShardOf(const AddressSet& set, const Shard& shard);
