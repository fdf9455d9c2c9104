// What engine discovery learnt of each agent (its engine ID, boots and time),
// kept for the scan in a fixed table that concurrent Scans share.
#pragma once

#include <cstddef>
#include <cstdint>

#include "snmp_query/usm_keys.h"

struct AgentEngine {
  uint8_t id[kMostEngineId];
  std::size_t idLength;
  uint32_t boots;
  uint32_t time;
  int64_t learntAt;  // the monotonic clock when boots and time were read
};

// The engine of the agent at `address`:`port`, if known. False otherwise.
bool FindAgentEngine(uint32_t address, uint16_t port, AgentEngine* engine);

// Keeps `engine` for the agent, taking the place of whatever agent shared its slot.
void KeepAgentEngine(uint32_t address, uint16_t port, const AgentEngine& engine);

// Forgets every agent (Init of a new scan).
void ForgetAgentEngines();
