// The timeliness of an authenticated SNMPv3 answer (RFC 3414, 3.2.7): its
// boots and time held against what discovery learnt of the agent's engine.
#pragma once

#include <cstdint>

#include "snmp_query/engine_cache.h"

// The agent's engine time now, as we reckon it from when it was learnt.
uint32_t EngineTimeNow(const AgentEngine& engine, int64_t now);

// The latched boots of an engine that must be reconfigured.
constexpr uint32_t kLatchedBoots = 2147483647;
// How far an answer's time may lie behind ours, in seconds.
constexpr uint32_t kTimeWindowSeconds = 150;

// Whether an answer carrying `boots` and `time` is in the window at `now`:
// neither boots latched; boots not below the engine's; with the same boots,
// time not more than 150 s behind ours.
bool InTimeWindow(const AgentEngine& engine, uint32_t boots, uint32_t time, int64_t now);
