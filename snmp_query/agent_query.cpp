// ExchangeWithAgent and AgentQuery: send the request, then read the events
// of the socket steps until one settles the exchange or its time is up.
#include "snmp_query/agent_query.h"

#include "platform_io/monotonic_clock.h"
#include "snmp_query/query_decision.h"
#include "snmp_query/reply_value.h"
#include "snmp_query/request_ids.h"

namespace {

constexpr ReplyJudgement kNoJudgement{ReplyVerdict::NotOurs, {0, nullptr, 0}};

// What the event is for this exchange; a datagram from the agent is
// handed to the judge, and one that is no answer to us counts as such.
IoEventKind KindForExchange(const IoEvent& event, const IoPeer& agent,
                            const AgentExchange& exchange, ReplyBuffer& reply) {
  const IoEventKind kind = KindForAgent(event, agent);
  if (kind != IoEventKind::Datagram || event.received < 0 || event.received > kReplyCapacity)
    return kind;
  reply.judgement =
      exchange.judge(exchange.judgeContext, reply.bytes, static_cast<std::size_t>(event.received));
  if (reply.judgement.verdict != ReplyVerdict::NotOurs) return kind;
  reply.judgement = kNoJudgement;
  return IoEventKind::DatagramNotAnAnswer;
}

// One request (attempt `attempt` of the exchange) and its wait: Answered,
// Failed or TimedOut; *last is the event that decided it. Only the time ends
// the wait, however many events arrive that decide nothing (a flood of
// forged errors, say).
QueryOutcome Attempt(AgentSocket socket, uint32_t address, const AgentExchange& exchange,
                     int32_t attempt, ReplyBuffer& reply, const AgentEndpoint& endpoint,
                     IoEvent* last) {
  const uint8_t* request = exchange.request;
  std::size_t requestSize = exchange.requestSize;
  if (exchange.writer != nullptr &&
      !exchange.writer(exchange.writerContext, attempt, &request, &requestSize)) {
    *last = IoEvent{IoEventKind::CallFailed, 0, 0};
    return QueryOutcome::Failed;
  }
  const int32_t sendError =
      SendAgentRequest(socket, address, endpoint.port, request, static_cast<int32_t>(requestSize));
  if (sendError != 0) {
    *last = IoEvent{IoEventKind::CallFailed, 0, sendError};
    return QueryOutcome::Failed;
  }
  const IoPeer agent{address, endpoint.port};
  const int64_t deadline = NowMilliseconds() + endpoint.waitMilliseconds;
  int32_t remaining = endpoint.waitMilliseconds;  // the first wait gets the whole bound
  while (remaining > 0) {
    *last = WaitForAgentEvent(socket, remaining, reply.bytes, kReplyCapacity);
    last->kind = KindForExchange(*last, agent, exchange, reply);
    switch (DecideOnEvent(last->kind)) {
      case QueryStep::Answered:
        if (last->received < 0 || last->received > kReplyCapacity) {
          *last = IoEvent{IoEventKind::CallFailed, 0, 0};
          return QueryOutcome::Failed;
        }
        reply.received = last->received;
        return QueryOutcome::Answered;
      case QueryStep::Failed:
        return QueryOutcome::Failed;
      case QueryStep::TimedOut:
        return QueryOutcome::TimedOut;
      case QueryStep::KeepWaiting:
        break;
    }
    const int64_t left = deadline - NowMilliseconds();
    remaining = left > 0 ? static_cast<int32_t>(left) : 0;
  }
  *last = IoEvent{IoEventKind::WaitExpired, 0, 0};
  return QueryOutcome::TimedOut;
}

}  // namespace

QueryOutcome ExchangeWithAgent(uint32_t address, const AgentExchange& exchange, ReplyBuffer& reply,
                               const AgentEndpoint& endpoint, IoEvent* deciding) {
  reply.received = 0;
  reply.judgement = kNoJudgement;
  IoEvent last{IoEventKind::CallFailed, 0, 0};
  QueryOutcome outcome = QueryOutcome::Failed;
  const AgentSocket socket = OpenAgentSocket(&last.code);
  if (socket != kNoAgentSocket) {
    const int32_t attempts = endpoint.attempts > 1 ? endpoint.attempts : 1;
    for (int32_t attempt = 0; attempt < attempts; ++attempt) {
      outcome = Attempt(socket, address, exchange, attempt, reply, endpoint, &last);
      if (outcome != QueryOutcome::TimedOut) break;
    }
    CloseAgentSocket(socket);
  }
  if (outcome != QueryOutcome::Answered) reply.judgement = kNoJudgement;
  if (deciding != nullptr) *deciding = last;
  return outcome;
}

QueryOutcome AgentQuery(uint32_t address, const SystemObject& object, ReplyBuffer& reply,
                        const AgentEndpoint& endpoint, IoEvent* deciding) {
  reply.received = 0;
  reply.judgement = kNoJudgement;
  const bool defaultCommunity = endpoint.community == nullptr;
  // One request-id for the exchange: every attempt sends the same request.
  const CommunityQuestion question{
      endpoint.version, defaultCommunity ? kDefaultCommunity : endpoint.community,
      defaultCommunity ? kDefaultCommunityLength : endpoint.communityLength, object,
      NextRequestId()};
  // Built once per call, on the stack; a community out of range sends nothing.
  CommunityRequest request;
  if (!BuildCommunityRequest(object.arc, question.community, question.communityLength, request,
                             question.version, question.requestId)) {
    if (deciding != nullptr) *deciding = IoEvent{IoEventKind::CallFailed, 0, 0};
    return QueryOutcome::Failed;
  }
  const AgentExchange exchange{request.bytes, request.size, JudgeCommunityReplyFor, &question};
  return ExchangeWithAgent(address, exchange, reply, endpoint, deciding);
}
