// AgentQuery: one SNMP request/reply exchange with the agent at an address,
// driven over the platform's socket steps.
#pragma once

#include <cstddef>
#include <cstdint>

#include "snmp_query/agent_socket.h"
#include "snmp_query/reply_buffer.h"
#include "snmp_query/snmp_request.h"

enum class QueryOutcome {
  Answered,  // a datagram was received into the reply buffer
  TimedOut,  // nothing arrived within the wait
  Failed,    // the send, the wait or the receive failed
  Refused,   // the agent answered without a value (an SNMPv3 Report, a digest that fails)
};

// Where the request goes, how long the reply is waited for and how often the
// request is sent. The exported Scan uses the defaults: one request, one
// 10-second wait. Tests point it at a test port or shorten the wait.
struct AgentEndpoint {
  uint16_t port = kAgentPort;
  int32_t waitMilliseconds = 10000;
  int32_t attempts = 1;  // requests sent in all, each with its own wait
  // The community of the request; nullptr: the default "varnek".
  const char* community = nullptr;
  std::size_t communityLength = 0;
  // The version field of a community message: 0 SNMPv1, 1 SNMPv2c.
  uint8_t communityVersion = 0;
};

// Sends the request for `systemArc` and the endpoint's community (with the
// default community, BuildRequest(systemArc)) in one UDP datagram to `address` (in_addr
// form, passed on unchanged) and waits for the reply; a wait that expires
// sends again while attempts remain. The socket is closed on every path.
// `deciding`, when given, receives the event that settled the outcome, so a
// local failure (no descriptor) stays told apart from what the network said.
QueryOutcome AgentQuery(uint32_t address, uint8_t systemArc, ReplyBuffer& reply,
                        const AgentEndpoint& endpoint = AgentEndpoint{},
                        IoEvent* deciding = nullptr);

// The exchange itself: sends the `size` bytes of `request` as they are and
// waits for the reply as AgentQuery does. For messages built elsewhere
// (SNMPv3).
QueryOutcome AgentExchange(uint32_t address, const uint8_t* request, std::size_t size,
                           ReplyBuffer& reply, const AgentEndpoint& endpoint,
                           IoEvent* deciding = nullptr);
