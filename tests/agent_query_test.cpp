// AgentQuery over scripted socket steps: which events end the exchange how,
// what is sent, how long each wait is bounded, and that the socket is closed.
#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

#include "snmp_query/agent_query.h"
#include "snmp_query/query_decision.h"
#include "tests/fakes/fake_agent_socket.h"
#include "tests/support/case_name.h"
#include "tests/support/snmp_reply.h"

namespace {

// The one table from events to the course of the exchange.
struct DecisionCase {
  const char* name;
  IoEventKind event;
  QueryStep step;
  friend void PrintTo(const DecisionCase& row, std::ostream* out) { *out << row.name; }
};

class QueryDecisionTest : public ::testing::TestWithParam<DecisionCase> {};

TEST_P(QueryDecisionTest, MapsTheEvent) {
  EXPECT_EQ(DecideOnEvent(GetParam().event), GetParam().step);
}

INSTANTIATE_TEST_SUITE_P(
    Events, QueryDecisionTest,
    ::testing::Values(
        DecisionCase{"DatagramAnswers", IoEventKind::Datagram, QueryStep::Answered},
        DecisionCase{"PortUnreachableFails", IoEventKind::PortUnreachable, QueryStep::Failed},
        DecisionCase{"OtherIcmpErrorKeepsWaiting", IoEventKind::OtherIcmpError,
                     QueryStep::KeepWaiting},
        DecisionCase{"WaitExpiredTimesOut", IoEventKind::WaitExpired, QueryStep::TimedOut},
        DecisionCase{"InterruptedKeepsWaiting", IoEventKind::Interrupted,
                     QueryStep::KeepWaiting},
        DecisionCase{"CallFailedFails", IoEventKind::CallFailed, QueryStep::Failed}),
    CaseName());

const Bytes kReply = Response(1, 0x04, Text("lab agent"));

struct ExchangeCase {
  const char* name;
  int32_t openError;
  int32_t sendError;
  int32_t attempts;
  std::vector<ScriptedEvent> events;
  QueryOutcome outcome;
  IoEventKind deciding;
  int32_t decidingCode;
  std::size_t sends;
  std::vector<int32_t> waits;  // the bound handed to each wait
  friend void PrintTo(const ExchangeCase& row, std::ostream* out) { *out << row.name; }
};

class AgentQueryTest : public ::testing::TestWithParam<ExchangeCase> {};

TEST_P(AgentQueryTest, EndsAsTheEventsSay) {
  const ExchangeCase& c = GetParam();
  scriptedSocket = {};
  scriptedSocket.openError = c.openError;
  scriptedSocket.sendError = c.sendError;
  scriptedSocket.events = c.events;
  AgentEndpoint endpoint;
  endpoint.attempts = c.attempts;
  ReplyBuffer reply;
  reply.received = -5;
  IoEvent deciding{IoEventKind::Datagram, -1, -1};

  EXPECT_EQ(AgentQuery(0x0300007Fu, 3, reply, endpoint, &deciding), c.outcome);
  EXPECT_EQ(deciding.kind, c.deciding);
  EXPECT_EQ(deciding.code, c.decidingCode);
  EXPECT_EQ(reply.received,
            c.outcome == QueryOutcome::Answered ? static_cast<int32_t>(kReply.size()) : 0);
  EXPECT_EQ(scriptedSocket.opens, 1);
  EXPECT_EQ(scriptedSocket.sends.size(), c.sends);
  for (const SentRequest& sent : scriptedSocket.sends) {
    const SnmpRequest request = BuildRequest(3);
    EXPECT_EQ(sent.bytes, Bytes(request.begin(), request.end()));
    EXPECT_EQ(sent.address, 0x0300007Fu);
    EXPECT_EQ(sent.port, 161);
  }
  EXPECT_EQ(scriptedSocket.waits, c.waits);
  // Closed exactly once when opened; never when no socket was opened.
  EXPECT_EQ(scriptedSocket.closes, c.openError == 0 ? 1 : 0);
  if (c.openError == 0) {
    EXPECT_EQ(scriptedSocket.closed, kScriptedSocket);
  }
}

using K = IoEventKind;
using Q = QueryOutcome;

INSTANTIATE_TEST_SUITE_P(
    Exchanges, AgentQueryTest,
    ::testing::Values(
        ExchangeCase{"AnswerAtOnce", 0, 0, 1, {DatagramEvent(kReply)}, Q::Answered,
                     K::Datagram, 0, 1, {10000}},
        ExchangeCase{"NothingArrives", 0, 0, 1, {}, Q::TimedOut, K::WaitExpired, 0, 1,
                     {10000}},
        ExchangeCase{"ClosedPort", 0, 0, 1, {KindEvent(K::PortUnreachable)}, Q::Failed,
                     K::PortUnreachable, 0, 1, {10000}},
        ExchangeCase{"HostUnreachableThenAnswer", 0, 0, 1,
                     {KindEvent(K::OtherIcmpError, EHOSTUNREACH, 200), DatagramEvent(kReply)},
                     Q::Answered, K::Datagram, 0, 1, {10000, 9800}},
        ExchangeCase{"InterruptedWaitGoesOnForTheRest", 0, 0, 1,
                     {KindEvent(K::Interrupted, 0, 4000)}, Q::TimedOut, K::WaitExpired, 0, 1,
                     {10000, 6000}},
        ExchangeCase{"InterruptedAtTheEnd", 0, 0, 1, {KindEvent(K::Interrupted, 0, -1)},
                     Q::TimedOut, K::WaitExpired, 0, 1, {10000}},
        ExchangeCase{"FailedWait", 0, 0, 1, {KindEvent(K::CallFailed, EBADF)}, Q::Failed,
                     K::CallFailed, EBADF, 1, {10000}},
        ExchangeCase{"NoDescriptorIsALocalFailure", EMFILE, 0, 1, {}, Q::Failed, K::CallFailed,
                     EMFILE, 0, {}},
        ExchangeCase{"FailedSendDoesNotWait", 0, ENETUNREACH, 1, {}, Q::Failed, K::CallFailed,
                     ENETUNREACH, 1, {}},
        ExchangeCase{"ThreeAttemptsUnanswered", 0, 0, 3, {}, Q::TimedOut, K::WaitExpired, 0, 3,
                     {10000, 10000, 10000}},
        ExchangeCase{"SecondAttemptAnswered", 0, 0, 2,
                     {KindEvent(K::WaitExpired, 0, -1), DatagramEvent(kReply)}, Q::Answered,
                     K::Datagram, 0, 2, {10000, 10000}},
        ExchangeCase{"ClosedPortEndsEveryAttempt", 0, 0, 3, {KindEvent(K::PortUnreachable)},
                     Q::Failed, K::PortUnreachable, 0, 1, {10000}}),
    CaseName());

}  // namespace
