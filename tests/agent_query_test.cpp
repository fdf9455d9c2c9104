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
#include "tests/support/snmp_request.h"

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
        DecisionCase{"InterruptedKeepsWaiting", IoEventKind::Interrupted, QueryStep::KeepWaiting},
        DecisionCase{"CallFailedFails", IoEventKind::CallFailed, QueryStep::Failed},
        DecisionCase{"StrangerKeepsWaiting", IoEventKind::DatagramFromStranger,
                     QueryStep::KeepWaiting},
        DecisionCase{"NotAnAnswerKeepsWaiting", IoEventKind::DatagramNotAnAnswer,
                     QueryStep::KeepWaiting},
        DecisionCase{"IcmpAboutAnotherDatagramKeepsWaiting", IoEventKind::IcmpAboutAnotherDatagram,
                     QueryStep::KeepWaiting}),
    CaseName());

// Who is who: the agent asked, and others.
constexpr uint32_t kAgent = 0x0300007Fu;     // 127.0.0.3
constexpr uint32_t kStranger = 0x6300007Fu;  // 127.0.0.99
constexpr uint32_t kRouter = 0x0100A8C0u;    // 192.168.0.1
constexpr IoPeer kAgentPeer{kAgent, 161};

// What the platform tells of an event, and what it means for the exchange.
struct KindCase {
  const char* name;
  IoEvent event;
  IoEventKind kind;
  friend void PrintTo(const KindCase& row, std::ostream* out) { *out << row.name; }
};

class KindForAgentTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(KindForAgentTest, NamesWhatTheEventIsAbout) {
  EXPECT_EQ(KindForAgent(GetParam().event, kAgentPeer), GetParam().kind);
}

IoEvent Told(IoEventKind kind, const IoPeer& about, uint32_t offender = 0) {
  IoEvent event{kind, kind == IoEventKind::Datagram ? 10 : 0, 0};
  event.told = true;
  event.about = about;
  event.offender = offender;
  return event;
}

using K = IoEventKind;

INSTANTIATE_TEST_SUITE_P(
    Events, KindForAgentTest,
    ::testing::Values(
        KindCase{"DatagramFromTheAgent", Told(K::Datagram, kAgentPeer), K::Datagram},
        KindCase{"DatagramFromAnotherAddress", Told(K::Datagram, {kStranger, 161}),
                 K::DatagramFromStranger},
        KindCase{"DatagramFromAnotherPort", Told(K::Datagram, {kAgent, 162}),
                 K::DatagramFromStranger},
        KindCase{"DatagramFromNobodyKnown", IoEvent{K::Datagram, 10, 0}, K::DatagramFromStranger},
        KindCase{"PortUnreachableFromTheAgent", Told(K::PortUnreachable, kAgentPeer, kAgent),
                 K::PortUnreachable},
        KindCase{"PortUnreachableFromAStranger", Told(K::PortUnreachable, kAgentPeer, kStranger),
                 K::IcmpAboutAnotherDatagram},
        KindCase{"PortUnreachableWithoutOffender", Told(K::PortUnreachable, kAgentPeer),
                 K::IcmpAboutAnotherDatagram},
        KindCase{"PortUnreachableQuotingAnotherAddress",
                 Told(K::PortUnreachable, {kStranger, 161}, kAgent), K::IcmpAboutAnotherDatagram},
        KindCase{"PortUnreachableQuotingAnotherPort",
                 Told(K::PortUnreachable, {kAgent, 162}, kAgent), K::IcmpAboutAnotherDatagram},
        // Windows tells only that an ICMP port unreachable reached the socket.
        KindCase{"PortUnreachableUntold", IoEvent{K::PortUnreachable, 0, 0}, K::PortUnreachable},
        KindCase{"HostUnreachableFromARouter", Told(K::OtherIcmpError, kAgentPeer, kRouter),
                 K::OtherIcmpError},
        KindCase{"HostUnreachableQuotingAnotherAddress",
                 Told(K::OtherIcmpError, {kStranger, 161}, kRouter), K::IcmpAboutAnotherDatagram},
        KindCase{"WaitExpiredAsItIs", IoEvent{K::WaitExpired, 0, 0}, K::WaitExpired},
        KindCase{"CallFailedAsItIs", IoEvent{K::CallFailed, 0, 9}, K::CallFailed}),
    CaseName());

const Bytes kReply = Response(3, 0x43, {0x07, 0x5B, 0xCD, 0x15});
const Bytes kGarbage = Text("HTTP/1.0 400 Bad Request\r\n\r\n");

// Bounds of waits that each last `step` from `from` on, down to `step`.
std::vector<int32_t> Countdown(int32_t from, int32_t step) {
  std::vector<int32_t> bounds;
  for (int32_t left = from; left > 0; left -= step) bounds.push_back(left);
  return bounds;
}

std::vector<ScriptedEvent> Repeated(const ScriptedEvent& event, std::size_t count,
                                    const ScriptedEvent& last) {
  std::vector<ScriptedEvent> events(count, event);
  events.push_back(last);
  return events;
}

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

  EXPECT_EQ(AgentQuery(kAgent, kSysUpTime, reply, endpoint, &deciding), c.outcome);
  EXPECT_EQ(deciding.kind, c.deciding);
  EXPECT_EQ(deciding.code, c.decidingCode);
  EXPECT_EQ(reply.received,
            c.outcome == QueryOutcome::Answered ? static_cast<int32_t>(kReply.size()) : 0);
  EXPECT_EQ(scriptedSocket.opens, 1);
  EXPECT_EQ(scriptedSocket.sends.size(), c.sends);
  for (const SentRequest& sent : scriptedSocket.sends) {
    const SnmpRequest request = BuildRequest(kSysUpTime.arc);
    EXPECT_EQ(sent.bytes, Bytes(request.begin(), request.end()));
    EXPECT_EQ(sent.address, kAgent);
    EXPECT_EQ(sent.port, 161);
  }
  EXPECT_EQ(scriptedSocket.waits, c.waits);
  // Closed exactly once when opened; never when no socket was opened.
  EXPECT_EQ(scriptedSocket.closes, c.openError == 0 ? 1 : 0);
  if (c.openError == 0) {
    EXPECT_EQ(scriptedSocket.closed, kScriptedSocket);
  }
}

using Q = QueryOutcome;

INSTANTIATE_TEST_SUITE_P(
    Exchanges, AgentQueryTest,
    ::
        testing::
            Values(
                ExchangeCase{"AnswerAtOnce",
                             0,
                             0,
                             1,
                             {DatagramEvent(kReply)},
                             Q::Answered,
                             K::Datagram,
                             0,
                             1,
                             {10000}},
                ExchangeCase{
                    "NothingArrives", 0, 0, 1, {}, Q::TimedOut, K::WaitExpired, 0, 1, {10000}},
                ExchangeCase{"ClosedPort",
                             0,
                             0,
                             1,
                             {KindEvent(K::PortUnreachable)},
                             Q::Failed,
                             K::PortUnreachable,
                             0,
                             1,
                             {10000}},
                ExchangeCase{
                    "HostUnreachableThenAnswer",
                    0,
                    0,
                    1,
                    {KindEvent(K::OtherIcmpError, EHOSTUNREACH, 200), DatagramEvent(kReply)},
                    Q::Answered,
                    K::Datagram,
                    0,
                    1,
                    {10000, 9800}},
                ExchangeCase{"InterruptedWaitGoesOnForTheRest",
                             0,
                             0,
                             1,
                             {KindEvent(K::Interrupted, 0, 4000)},
                             Q::TimedOut,
                             K::WaitExpired,
                             0,
                             1,
                             {10000, 6000}},
                ExchangeCase{"InterruptedAtTheEnd",
                             0,
                             0,
                             1,
                             {KindEvent(K::Interrupted, 0, -1)},
                             Q::TimedOut,
                             K::WaitExpired,
                             0,
                             1,
                             {10000}},
                ExchangeCase{"FailedWait",
                             0,
                             0,
                             1,
                             {KindEvent(K::CallFailed, EBADF)},
                             Q::Failed,
                             K::CallFailed,
                             EBADF,
                             1,
                             {10000}},
                ExchangeCase{"NoDescriptorIsALocalFailure",
                             EMFILE,
                             0,
                             1,
                             {},
                             Q::Failed,
                             K::CallFailed,
                             EMFILE,
                             0,
                             {}},
                ExchangeCase{"FailedSendDoesNotWait",
                             0,
                             ENETUNREACH,
                             1,
                             {},
                             Q::Failed,
                             K::CallFailed,
                             ENETUNREACH,
                             1,
                             {}},
                ExchangeCase{"ThreeAttemptsUnanswered",
                             0,
                             0,
                             3,
                             {},
                             Q::TimedOut,
                             K::WaitExpired,
                             0,
                             3,
                             {10000, 10000, 10000}},
                ExchangeCase{"SecondAttemptAnswered",
                             0,
                             0,
                             2,
                             {KindEvent(K::WaitExpired, 0, -1), DatagramEvent(kReply)},
                             Q::Answered,
                             K::Datagram,
                             0,
                             2,
                             {10000, 10000}},
                ExchangeCase{"ClosedPortEndsEveryAttempt",
                             0,
                             0,
                             3,
                             {KindEvent(K::PortUnreachable)},
                             Q::Failed,
                             K::PortUnreachable,
                             0,
                             1,
                             {10000}},
                // Only the agent's answer ends the wait; all else is waited past.
                ExchangeCase{"StrangerAddressThenAnswer",
                             0,
                             0,
                             1,
                             {DatagramFrom({kStranger, 161}, kReply, 100), DatagramEvent(kReply)},
                             Q::Answered,
                             K::Datagram,
                             0,
                             1,
                             {10000, 9900}},
                ExchangeCase{"StrangerPortThenAnswer",
                             0,
                             0,
                             1,
                             {DatagramFrom({kAgent, 162}, kReply, 100), DatagramEvent(kReply)},
                             Q::Answered,
                             K::Datagram,
                             0,
                             1,
                             {10000, 9900}},
                ExchangeCase{"StrangerOnlyTimesOut",
                             0,
                             0,
                             1,
                             {DatagramFrom({kStranger, 161}, kReply, 100)},
                             Q::TimedOut,
                             K::WaitExpired,
                             0,
                             1,
                             {10000, 9900}},
                ExchangeCase{"GarbageThenAnswer",
                             0,
                             0,
                             1,
                             {KindEvent(K::Interrupted, 0, 0), DatagramEvent(kGarbage),
                              DatagramEvent(kReply)},
                             Q::Answered,
                             K::Datagram,
                             0,
                             1,
                             {10000, 10000, 10000}},
                ExchangeCase{"GarbageForTheWholeWait", 0, 0, 1,
                             std::vector<ScriptedEvent>(50,
                                                        [] {
                                                          ScriptedEvent garbage =
                                                              DatagramEvent(kGarbage);
                                                          garbage.elapsed = 200;
                                                          return garbage;
                                                        }()),
                             Q::TimedOut, K::WaitExpired, 0, 1, Countdown(10000, 200)},
                ExchangeCase{"ForgedPortUnreachableThenAnswer",
                             0,
                             0,
                             1,
                             {IcmpEvent(K::PortUnreachable, kAgentPeer, kStranger, 100),
                              IcmpEvent(K::PortUnreachable, {kStranger, 161}, kAgent, 100),
                              DatagramEvent(kReply)},
                             Q::
                                 Answered,
                             K::
                                 Datagram,
                             0,
                             1,
                             {10000, 9900, 9800}},
                ExchangeCase{"PortUnreachableFromTheAgent",
                             0,
                             0,
                             1,
                             {IcmpEvent(K::PortUnreachable, kAgentPeer, kAgent)},
                             Q::
                                 Failed,
                             K::
                                 PortUnreachable,
                             0,
                             1,
                             {10000}},
                // 2,000 wake-ups, 2 ms apart, each a host unreachable about our
                // datagram: the answer after them is still taken.
                ExchangeCase{
                    "FloodOfErrorsThenAnswer", 0, 0, 1,
                    Repeated(
                        IcmpEvent(K::OtherIcmpError, kAgentPeer, kStranger, 2), 2000,
                        DatagramEvent(kReply)),
                    Q::Answered,
                    K::Datagram,
                    0,
                    1,
                    [] {
                      std::vector<int32_t> bounds = Countdown(10000, 2);
                      bounds.resize(2001);
                      return bounds;
                    }()}),
    CaseName());

}  // namespace
