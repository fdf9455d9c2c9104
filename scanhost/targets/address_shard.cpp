// ParseShard and ShardOf.
#include "scanhost/targets/address_shard.h"

namespace {

bool ReadCount(const std::string& text, uint32_t* value) {
  if (text.empty() || text.size() > 6 || (text.size() > 1 && text[0] == '0')) return false;
  uint32_t n = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + static_cast<uint32_t>(c - '0');
  }
  *value = n;
  return true;
}

}  // namespace

bool ParseShard(const std::string& text, Shard* shard, std::string* error) {
  const size_t slash = text.find('/');
  Shard read;
  if (slash == std::string::npos || !ReadCount(text.substr(0, slash), &read.index) ||
      !ReadCount(text.substr(slash + 1), &read.count) || read.index < 1 ||
      read.count > kShardLimit || read.index > read.count) {
    *error = "--shard " + text +
             ": expected K/N with 1 <= K <= N <= " + std::to_string(kShardLimit) +
             " (e.g. --shard 2/4: the second of four parts)";
    return false;
  }
  *shard = read;
  return true;
}

AddressSet ShardOf(const AddressSet& set, const Shard& shard) {
  if (shard.count == 1) return set;
  AddressSet part;
  for (uint64_t i = shard.index - 1; i < set.Count(); i += shard.count) {
    const uint32_t address = set.At(i);
    part.Add({address, address});
  }
  return part;
}
