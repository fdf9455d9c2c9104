// InTimeWindow and EngineTimeNow.
#include "snmp_query/time_window.h"

uint32_t EngineTimeNow(const AgentEngine& engine, int64_t now) {
  const int64_t elapsed = (now - engine.learntAt) / 1000;
  return engine.time + static_cast<uint32_t>(elapsed > 0 ? elapsed : 0);
}

bool InTimeWindow(const AgentEngine& engine, uint32_t boots, uint32_t time, int64_t now) {
  if (boots >= kLatchedBoots || engine.boots >= kLatchedBoots) return false;
  if (boots != engine.boots) return boots > engine.boots;  // restarted since: newer is taken
  // Only an answer older than the window is refused: the agent's clock may
  // run ahead of our reckoning.
  return uint64_t{time} + kTimeWindowSeconds >= EngineTimeNow(engine, now);
}
