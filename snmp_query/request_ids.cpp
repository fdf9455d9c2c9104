// The request identifiers: one atomic counter shared by every Scan of the module.
#include "snmp_query/request_ids.h"

#include <atomic>

#include "platform_io/monotonic_clock.h"
#include "snmp_query/community_request.h"
#include "util/random_bytes.h"

namespace {

// Written by Init only, which never overlaps a Scan.
bool counting = false;
std::atomic<uint32_t> nextId{0};

}  // namespace

void StartRequestIds(bool countingIds) {
  counting = countingIds;
  nextId.store(0, std::memory_order_relaxed);
  if (!counting) return;
  nextId.store(RandomStartingPoint() & 0x3FFFFFFF, std::memory_order_relaxed);
}

uint32_t RandomStartingPoint() {
  uint8_t drawn[4];
  if (!RandomBytes(drawn, sizeof drawn)) return static_cast<uint32_t>(NowMilliseconds());
  uint32_t start = 0;
  for (uint8_t byte : drawn) start = (start << 8) | byte;
  return start;
}

uint32_t NextRequestId() { return ReserveRequestIds(1); }

uint32_t ReserveRequestIds(int32_t count) {
  if (!counting) return kRequestId;
  const uint32_t block = count > 1 ? static_cast<uint32_t>(count) : 1;
  return (nextId.fetch_add(block, std::memory_order_relaxed) & 0x3FFFFFFF) + 1;
}

uint32_t AttemptMessageId(uint32_t first, int32_t attempt) {
  return ((first - 1 + static_cast<uint32_t>(attempt)) & 0x3FFFFFFF) + 1;
}
