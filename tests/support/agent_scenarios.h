// What the SNMP columns show for each scenario of the scripted agents
// (tests/support/scripted_agents.py): one agent per loopback address, each
// sending what an unlucky network or an attacker would before or instead of
// the answer. The Linux tests and the Windows test host run the same rows.
#pragma once

#include <cstdint>

struct AgentScenario {
  const char* name;
  uint32_t lastOctet;       // the agent at 127.0.0.<lastOctet>:161
  const char* description;  // what agentlabel shows, on an empty text
  const char* uptime;       // what agentclock shows
  bool forgesIcmp;          // needs the responder's raw socket (root)
};

// Every row is scanned with a wait of 2 s (PROBE_SNMP_WAIT).
inline constexpr const char* kScenarioWait = "2";

// The answer of a well-behaved agent (agentclock: 123456789 ticks); what the
// others send before it would show " 497 days 02:27:52" or another text.
inline constexpr const char* kScenarioUptime = "  14 days 06:56:07";

inline constexpr AgentScenario kAgentScenarios[] = {
    {"answer from another address first", 31, "agent 31", kScenarioUptime, false},
    {"answer from another port first", 32, "agent 32", kScenarioUptime, false},
    {"another request-id first", 33, "agent 33", kScenarioUptime, false},
    {"another community first", 34, "agent 34", kScenarioUptime, false},
    {"a GetRequest first", 35, "agent 35", kScenarioUptime, false},
    {"a Trap first", 36, "agent 36", kScenarioUptime, false},
    {"a Report first", 37, "agent 37", kScenarioUptime, false},
    {"an SNMPv3 message first", 38, "agent 38", kScenarioUptime, false},
    {"a 181-byte text banner first", 39, "agent 39", kScenarioUptime, false},
    {"garbage, then the answer 0.2 s later", 40, "agent 40", kScenarioUptime, false},
    {"garbage for the whole wait", 41, "TimeOut", "TimeOut", false},
    {"error-status 2 with a value", 42, "", "", false},
    {"another object (sysObjectID)", 43, "", "", false},
    {"NULL", 44, "", "", false},
    {"noSuchObject", 45, "", "", false},
    {"noSuchInstance", 46, "", "", false},
    {"endOfMibView", 47, "", "", false},
    {"ICMP port unreachable forged by a stranger first", 50, "agent 50", kScenarioUptime, true},
    {"ICMP port unreachable quoting another destination first", 51, "agent 51", kScenarioUptime,
     true},
    {"1,200 forged host unreachables, then the answer at 1.4 s", 52, "agent 52", kScenarioUptime,
     true},
};

// For the local port used again: 127.0.0.60 answers 0.6 s late
// ("LATE from 127.0.0.60"), 127.0.0.61 never answers.
inline constexpr uint32_t kLateAgentOctet = 60;
inline constexpr uint32_t kSilentAgentOctet = 61;

// 127.0.1.1 to 127.0.1.100 lose 30% of the datagrams either way, the same
// ones in every run; each that gets through answers "lossy agent
// 127.0.1.N". 127.0.0.64 answers each request 2.5 s after it came ("late
// agent 64"). Both echo the request-id they were sent.
inline constexpr const char* kLossyAgents = "127.0.1.1-100";
inline constexpr int kLossyAgentCount = 100;
inline constexpr uint32_t kSlowAgentOctet = 64;
