// InTimeWindow and EngineTimeNow.
#include "snmp_query/time_window.h"

uint32_t EngineTimeNow(const AgentEngine& engine, int64_t now) {
  const int64_t elapsed = (now - engine.learntAt) / 1000;
  return engine.time + static_cast<uint32_t>(elapsed > 0 ? elapsed : 0);
}

bool InTimeWindow(const AgentEngine& engine, uint32_t boots, uint32_t time, int64_t now) {
  if (boots >= kLatchedBoots || boots != engine.boots) return false;
  const uint32_t ours = EngineTimeNow(engine, now);
  const uint32_t apart = time > ours ? time - ours : ours - time;
  return apart <= kTimeWindowSeconds;
}
