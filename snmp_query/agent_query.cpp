// AgentQuery: sends the request and reads the events of the socket steps
// until one of them settles the exchange.
#include "snmp_query/agent_query.h"

#include "platform_io/monotonic_clock.h"
#include "snmp_query/community_request.h"
#include "snmp_query/query_decision.h"

namespace {

// More wake-ups without a decision than any real wait sees; a bound on the
// loop even if the clock were to stand still.
constexpr int kMaxWaitsPerAttempt = 1000;

// One request and its wait. Answered, Failed or TimedOut; *last is the event
// that decided it.
QueryOutcome Attempt(AgentSocket socket, uint32_t address, const uint8_t* request,
                     std::size_t size, ReplyBuffer& reply, const AgentEndpoint& endpoint,
                     IoEvent* last) {
  const int32_t sendError =
      SendAgentRequest(socket, address, endpoint.port, request, static_cast<int32_t>(size));
  if (sendError != 0) {
    *last = IoEvent{IoEventKind::CallFailed, 0, sendError};
    return QueryOutcome::Failed;
  }
  const int64_t deadline = NowMilliseconds() + endpoint.waitMilliseconds;
  int32_t remaining = endpoint.waitMilliseconds;  // the first wait gets the whole bound
  for (int waits = 0; waits < kMaxWaitsPerAttempt && remaining > 0; ++waits) {
    *last = WaitForAgentEvent(socket, remaining, reply.bytes, kReplyCapacity);
    switch (DecideOnEvent(last->kind)) {
      case QueryStep::Answered:
        if (last->received < 0 || last->received > kReplyCapacity) {
          *last = IoEvent{IoEventKind::CallFailed, 0, 0};
          return QueryOutcome::Failed;
        }
        reply.received = last->received;
        return QueryOutcome::Answered;
      case QueryStep::Failed: return QueryOutcome::Failed;
      case QueryStep::TimedOut: return QueryOutcome::TimedOut;
      case QueryStep::KeepWaiting: break;
    }
    const int64_t left = deadline - NowMilliseconds();
    remaining = left > 0 ? static_cast<int32_t>(left) : 0;
  }
  *last = IoEvent{IoEventKind::WaitExpired, 0, 0};
  return QueryOutcome::TimedOut;
}

}  // namespace

QueryOutcome AgentQuery(uint32_t address, uint8_t systemArc, ReplyBuffer& reply,
                        const AgentEndpoint& endpoint, IoEvent* deciding) {
  reply.received = 0;
  // Built once per call, on the stack; a community out of range sends nothing.
  CommunityRequest request;
  const bool built =
      endpoint.community == nullptr
          ? BuildCommunityRequest(systemArc, kDefaultCommunity, kDefaultCommunityLength, request,
                                  endpoint.communityVersion)
          : BuildCommunityRequest(systemArc, endpoint.community, endpoint.communityLength, request,
                                  endpoint.communityVersion);
  if (!built) {
    if (deciding != nullptr) *deciding = IoEvent{IoEventKind::CallFailed, 0, 0};
    return QueryOutcome::Failed;
  }
  return AgentExchange(address, request.bytes, request.size, reply, endpoint, deciding);
}

QueryOutcome AgentExchange(uint32_t address, const uint8_t* request, std::size_t size,
                           ReplyBuffer& reply, const AgentEndpoint& endpoint, IoEvent* deciding) {
  reply.received = 0;
  IoEvent last{IoEventKind::CallFailed, 0, 0};
  reply.requestSize = static_cast<int32_t>(size);
  QueryOutcome outcome = QueryOutcome::Failed;
  const AgentSocket socket = OpenAgentSocket(&last.code);
  if (socket != kNoAgentSocket) {
    const int32_t attempts = endpoint.attempts > 1 ? endpoint.attempts : 1;
    for (int32_t attempt = 0; attempt < attempts; ++attempt) {
      outcome = Attempt(socket, address, request, size, reply, endpoint, &last);
      if (outcome != QueryOutcome::TimedOut) break;
    }
    CloseAgentSocket(socket);
  }
  if (deciding != nullptr) *deciding = last;
  return outcome;
}
