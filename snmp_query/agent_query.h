// AgentQuery: one SNMP request/reply exchange with the agent at an address,
// driven over the platform's socket steps.
#pragma once

#include <cstddef>
#include <cstdint>

#include "snmp_query/agent_socket.h"
#include "snmp_query/community_request.h"
#include "snmp_query/reply_buffer.h"
#include "snmp_query/system_object.h"

// The agent's port.
constexpr uint16_t kAgentPort = 161;

enum class QueryOutcome {
  Answered,  // an answer to the request was received into the reply buffer
  TimedOut,  // no answer arrived within the wait
  Failed,    // the send, the wait or the receive failed, or the port is closed
};

// Where the request goes, how long the reply is waited for and how often the
// request is sent. The exported Scan uses the defaults: one request, one
// 10-second wait. Tests point it at a test port or shorten the wait.
struct AgentEndpoint {
  uint16_t port = kAgentPort;
  int32_t waitMilliseconds = 10000;
  // Requests sent in all, one each `waitMilliseconds` while none is
  // answered; the exchange ends a wait after the last one.
  int32_t attempts = 1;
  // The community of the request; nullptr: the default "varnek".
  const char* community = nullptr;
  std::size_t communityLength = 0;
  uint8_t version = kSnmpV1;  // kSnmpV1 or kSnmpV2c
};

// Writes the request of `attempt` (0 for the first) and points `bytes` and
// `size` at it; false when it cannot be written.
using RequestWriter = bool (*)(void* context, int32_t attempt, const uint8_t** bytes,
                               std::size_t* size);

// One request's bytes and the judge of what comes back. Every attempt sends
// the same bytes, unless a writer makes each attempt's own (SNMPv3: a new
// msgID each); the judge then takes an answer to any attempt sent so far.
struct AgentExchange {
  const uint8_t* request;
  std::size_t requestSize;
  ReplyJudge judge;
  const void* judgeContext;
  RequestWriter writer = nullptr;
  void* writerContext = nullptr;
};

// Sends the request in one UDP datagram to `address` (in_addr form, passed
// on unchanged) and the endpoint's port, and waits for its answer; a wait
// that expires sends again while attempts remain, on the same socket, so a
// late answer to an earlier attempt still counts. Only a datagram from that
// address and port goes to the judge, and only one the judge takes as an
// answer ends the wait; only an ICMP error about our datagram to that
// address and port counts (a port unreachable only from the address
// itself). The wait is bounded by time alone. The socket is closed on every
// path. `deciding`, when given, receives the event that settled the
// outcome, so a local failure (no descriptor) stays told apart from what
// the network said.
QueryOutcome ExchangeWithAgent(uint32_t address, const AgentExchange& exchange, ReplyBuffer& reply,
                               const AgentEndpoint& endpoint = AgentEndpoint{},
                               IoEvent* deciding = nullptr);

// The SNMPv1/v2c GetNextRequest for `object` with the endpoint's community
// and version (with the defaults, community "varnek" and SNMPv1) and the
// next request-id (NextRequestId), judged by JudgeCommunityReply.
QueryOutcome AgentQuery(uint32_t address, const SystemObject& object, ReplyBuffer& reply,
                        const AgentEndpoint& endpoint = AgentEndpoint{},
                        IoEvent* deciding = nullptr);
