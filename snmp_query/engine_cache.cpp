// The engine table: 256 slots chosen by address and port, each behind a
// spin flag held only while a slot's few bytes are copied; no allocation.
#include "snmp_query/engine_cache.h"

#include <atomic>
#include <cstring>

namespace {

constexpr std::size_t kSlots = 256;

struct Slot {
  std::atomic_flag busy = ATOMIC_FLAG_INIT;
  bool used = false;
  uint32_t address = 0;
  uint16_t port = 0;
  AgentEngine engine{};
};

Slot slots[kSlots];

Slot& SlotOf(uint32_t address, uint16_t port) {
  uint32_t mix = address ^ (static_cast<uint32_t>(port) << 16);
  mix ^= mix >> 16;
  mix *= 0x45D9F3Bu;
  mix ^= mix >> 16;
  return slots[mix % kSlots];
}

class SlotLock {
 public:
  explicit SlotLock(Slot& slot) : slot_(slot) {
    while (slot_.busy.test_and_set(std::memory_order_acquire)) {
    }
  }
  ~SlotLock() { slot_.busy.clear(std::memory_order_release); }
  SlotLock(const SlotLock&) = delete;
  SlotLock& operator=(const SlotLock&) = delete;

 private:
  Slot& slot_;
};

}  // namespace

bool FindAgentEngine(uint32_t address, uint16_t port, AgentEngine* engine) {
  Slot& slot = SlotOf(address, port);
  SlotLock lock(slot);
  if (!slot.used || slot.address != address || slot.port != port) return false;
  *engine = slot.engine;
  return true;
}

void KeepAgentEngine(uint32_t address, uint16_t port, const AgentEngine& engine) {
  Slot& slot = SlotOf(address, port);
  SlotLock lock(slot);
  slot.used = true;
  slot.address = address;
  slot.port = port;
  slot.engine = engine;
}

void ForgetAgentEngines() {
  for (Slot& slot : slots) {
    SlotLock lock(slot);
    slot.used = false;
  }
}
