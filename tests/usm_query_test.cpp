// The SNMPv3 exchange over scripted socket steps: discovery, then only the
// datagram whose digest holds is taken as the answer, and only in the time
// window; the identifiers start where the random source says.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "snmp_query/request_ids.h"
#include "snmp_query/usm_query.h"
#include "tests/fakes/fake_agent_socket.h"
#include "tests/support/case_name.h"

namespace {

using Bytes = std::vector<uint8_t>;

const Bytes kEngine = {0x80, 0x00, 0x1F, 0x88, 0x04, 0x6C, 0x61, 0x62};

// The agent's engine as its discovery Report says.
constexpr uint32_t kBoots = 7;
constexpr uint32_t kTime = 5000;

// A message from the agent: `scoped` as it is, with the digest of `key`
// when given (authNoPriv), else unauthenticated; its engine's boots and
// time as given.
Bytes AgentMessage(uint32_t msgId, const Bytes& scoped, const uint8_t* key, bool wrongDigest,
                   uint32_t boots = kBoots, uint32_t time = kTime) {
  const std::string user = "ops";
  V3Header header{msgId,
                  static_cast<uint8_t>(key != nullptr ? kV3FlagAuth : 0),
                  ByteView{kEngine.data(), kEngine.size()},
                  boots,
                  time,
                  ByteView{reinterpret_cast<const uint8_t*>(user.data()), user.size()},
                  key != nullptr ? 12u : 0u,
                  {}};
  V3Message message;
  EXPECT_TRUE(BuildV3Message(header, ByteView{scoped.data(), scoped.size()}, false, message));
  if (key != nullptr) {
    uint8_t mac[kMostDigestSize];
    EXPECT_TRUE(Hmac(DigestKind::Md5, key, 16, message.bytes, message.size, mac));
    if (wrongDigest) mac[0] ^= 1;
    std::memcpy(message.bytes + message.authOffset, mac, 12);
  }
  return Bytes(message.bytes, message.bytes + message.size);
}

// A scoped PDU under our engine: a Report of usmStats<counter> (4,
// usmStatsUnknownEngineIDs, unless told), or a Response with sysName.0 =
// "edge".
Bytes Scoped(uint8_t pduTag, uint32_t requestId, uint8_t counter = 4) {
  Bytes binding = pduTag == kReportPdu ? Bytes{0x06, 0x0A, 0x2B,    0x06, 0x01, 0x06, 0x03, 0x0F,
                                               0x01, 0x01, counter, 0x00, 0x41, 0x01, 0x01}
                                       : Bytes{0x06, 0x08, 0x2B, 0x06, 0x01, 0x02, 0x01, 0x01,
                                               0x05, 0x00, 0x04, 0x04, 'e',  'd',  'g',  'e'};
  Bytes pdu = {0x02,
               0x04,
               static_cast<uint8_t>(requestId >> 24),
               static_cast<uint8_t>(requestId >> 16),
               static_cast<uint8_t>(requestId >> 8),
               static_cast<uint8_t>(requestId),
               0x02,
               0x01,
               0x00,
               0x02,
               0x01,
               0x00,
               0x30,
               static_cast<uint8_t>(binding.size() + 2),
               0x30,
               static_cast<uint8_t>(binding.size())};
  for (uint8_t byte : binding) pdu.push_back(byte);
  Bytes content = {0x04, static_cast<uint8_t>(kEngine.size())};
  for (uint8_t byte : kEngine) content.push_back(byte);
  for (uint8_t byte : {uint8_t{0x04}, uint8_t{0x00}, pduTag, static_cast<uint8_t>(pdu.size())})
    content.push_back(byte);
  for (uint8_t byte : pdu) content.push_back(byte);
  Bytes scoped = {0x30, static_cast<uint8_t>(content.size())};
  for (uint8_t byte : content) scoped.push_back(byte);
  return scoped;
}

// User "ops", MD5 with "maplesyrup"; the identifiers start at 1000001,
// then 1000002 (the random source scripted to say 1000000).
class UsmQueryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(StartCrypto());
    scriptedSocket = ScriptedSocket{};
    scriptedSocket.random = {0x00, 0x0F, 0x42, 0x40};
    StartRequestIds(true);
    StartUsmQueries();
    SnmpSecurity security = kDefaultSnmpSecurity;
    security.version = SnmpVersion::V3;
    std::memcpy(security.user, "ops", 3);
    security.userLength = 3;
    security.auth = AuthProtocol::Md5;
    std::memcpy(security.authPassword, "maplesyrup", 10);
    security.authPasswordLength = 10;
    ASSERT_TRUE(MakeUsmUser(security, &user));
    ASSERT_TRUE(LocalizeKey(DigestKind::Md5, user.authKey, kEngine.data(), kEngine.size(), key));
  }
  void TearDown() override {
    StopCrypto();
    StartRequestIds(false);  // the default request for the tests that follow
  }

  // sysName from the agent at `address`, each of `attempts` sends waited
  // for `waitMilliseconds`; the reply and the failure land in the fixture.
  QueryOutcome QuerySysName(int32_t waitMilliseconds, int32_t attempts = 1,
                            uint32_t address = 0x0100007F) {
    AgentEndpoint endpoint;
    endpoint.waitMilliseconds = waitMilliseconds;
    endpoint.attempts = attempts;
    return UsmQuery(address, kSysName, reply, endpoint, user, &failure);
  }

  UsmUser user;
  uint8_t key[16];
  ReplyBuffer reply;
  V3Failure failure = V3Failure::None;
  static constexpr uint32_t discovery = 1000001;
  static constexpr uint32_t request = 1000002;
};

TEST_F(UsmQueryTest, TakesOnlyTheAnswerWhoseDigestHolds) {
  scriptedSocket.events = {
      DatagramEvent(AgentMessage(discovery, Scoped(kReportPdu, discovery), nullptr, false)),
      // A forged answer (the digest is off by one bit), then one for another request.
      DatagramEvent(AgentMessage(request, Scoped(kGetResponsePdu, request), key, true)),
      DatagramEvent(AgentMessage(request + 5, Scoped(kGetResponsePdu, request + 5), key, false)),
      DatagramEvent(AgentMessage(request, Scoped(kGetResponsePdu, request), key, false)),
  };
  ASSERT_EQ(QuerySysName(1000), QueryOutcome::Answered);
  ASSERT_EQ(reply.judgement.verdict, ReplyVerdict::Value);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(reply.judgement.value.bytes),
                        static_cast<std::size_t>(reply.judgement.value.length)),
            "edge");
  EXPECT_EQ(failure, V3Failure::None);
  ASSERT_EQ(scriptedSocket.sends.size(), 2u);  // discovery and the request, each once
  // The forgery and the other request's answer were read and passed over.
  EXPECT_EQ(scriptedSocket.waits.size(), 4u);
  // The request is authenticated with the localised key: its digest holds.
  V3Reply sent;
  const Bytes& bytes = scriptedSocket.sends[1].bytes;
  ASSERT_TRUE(ReadV3Message(bytes.data(), bytes.size(), &sent));
  EXPECT_EQ(sent.flags, kV3FlagReportable | kV3FlagAuth);
  EXPECT_EQ(sent.boots, 7u);
  EXPECT_EQ(sent.time, 5000u);
  Bytes zeroed = bytes;
  std::memset(zeroed.data() + sent.authOffset, 0, 12);
  uint8_t mac[kMostDigestSize];
  ASSERT_TRUE(Hmac(DigestKind::Md5, key, 16, zeroed.data(), zeroed.size(), mac));
  EXPECT_EQ(Bytes(mac, mac + 12), Bytes(bytes.begin() + static_cast<long>(sent.authOffset),
                                        bytes.begin() + static_cast<long>(sent.authOffset) + 12));
}

// An authenticated answer, its digest right, whose engine boots and time
// are held against what discovery said (boots 7, time 5000) and the time
// passed since (the clock moves 20 s during the request's wait).
struct WindowCase {
  const char* name;
  uint32_t boots;
  uint32_t time;
  bool value;
  friend void PrintTo(const WindowCase& row, std::ostream* out) { *out << row.name; }
};

class UsmTimeWindowTest : public UsmQueryTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(UsmTimeWindowTest, OnlyAnAnswerInTheWindowGivesItsValue) {
  const WindowCase& c = GetParam();
  ScriptedEvent answer = DatagramEvent(
      AgentMessage(request, Scoped(kGetResponsePdu, request), key, false, c.boots, c.time));
  answer.elapsed = 20000;
  scriptedSocket.events = {
      DatagramEvent(AgentMessage(discovery, Scoped(kReportPdu, discovery), nullptr, false)),
      answer};
  ASSERT_EQ(QuerySysName(60000), QueryOutcome::Answered);
  EXPECT_EQ(reply.judgement.verdict, c.value ? ReplyVerdict::Value : ReplyVerdict::NoValue);
  EXPECT_EQ(failure, c.value ? V3Failure::None : V3Failure::OutsideTimeWindow);
  EXPECT_EQ(scriptedSocket.sends.size(), 2u);  // nothing sent again
}

INSTANTIATE_TEST_SUITE_P(
    Table, UsmTimeWindowTest,
    ::testing::Values(WindowCase{"SameClock", kBoots, kTime, true},
                      WindowCase{"ClockMovedOn", kBoots, kTime + 20, true},
                      WindowCase{"At150sBehind", kBoots, kTime + 20 - 150, true},
                      WindowCase{"At150sAhead", kBoots, kTime + 20 + 150, true},
                      WindowCase{"Over150sBehind", kBoots, kTime + 20 - 151, false},
                      WindowCase{"Over150sAhead", kBoots, kTime + 20 + 151, true},
                      WindowCase{"BootsLatched", 2147483647, kTime, false},
                      WindowCase{"BootsBeyondTheLatch", 0xFFFFFFFF, kTime, false},
                      WindowCase{"RebootedSince", kBoots + 1, 3, true},
                      WindowCase{"BootsOfBefore", kBoots - 1, kTime, false}),
    CaseName());

// A Report of any kind comes back as its failure; silence after discovery
// as a secured request unanswered; silence at discovery as no failure.
TEST_F(UsmQueryTest, SaysWhatKeptTheValueAway) {
  const Bytes unknownUser = Scoped(kReportPdu, request, 3);  // usmStatsUnknownUserNames

  scriptedSocket.events = {
      DatagramEvent(AgentMessage(discovery, Scoped(kReportPdu, discovery), nullptr, false)),
      DatagramEvent(AgentMessage(request, unknownUser, nullptr, false))};
  EXPECT_EQ(QuerySysName(1000), QueryOutcome::Answered);
  EXPECT_EQ(failure, V3Failure::UnknownUserName);

  // The engine is known now: the request alone, met by silence.
  scriptedSocket.events = {};
  scriptedSocket.sends.clear();
  EXPECT_EQ(QuerySysName(1000), QueryOutcome::TimedOut);
  EXPECT_EQ(failure, V3Failure::SecuredRequestUnanswered);
  EXPECT_EQ(scriptedSocket.sends.size(), 1u);

  EXPECT_EQ(QuerySysName(1000, 1, 0x0200007F), QueryOutcome::TimedOut);
  EXPECT_EQ(failure, V3Failure::None);
}

// The request-id inside a sent authNoPriv message (its scoped PDU is plain).
uint32_t SentRequestId(const Bytes& bytes) {
  V3Reply sent;
  ScopedPduReply pdu;
  EXPECT_TRUE(ReadV3Message(bytes.data(), bytes.size(), &sent));
  EXPECT_TRUE(ReadScopedPdu(sent.data.bytes, sent.data.length, &pdu));
  return pdu.requestId;
}

// Retransmissions: each attempt under a msgID of its own, the request-id
// the same, and an answer to any attempt sent so far taken.
struct RetryCase {
  const char* name;
  uint32_t answeredAttempt;  // the attempt whose msgID the answer carries
  QueryOutcome outcome;
  std::size_t requestsSent;
  friend void PrintTo(const RetryCase& row, std::ostream* out) { *out << row.name; }
};

class UsmRetryTest : public UsmQueryTest, public ::testing::WithParamInterface<RetryCase> {};

TEST_P(UsmRetryTest, AnAnswerToAnyAttemptSentCounts) {
  const RetryCase& c = GetParam();
  // Three attempts each: discovery's block of ids, then the request's.
  const uint32_t discoveryId = 1000001, requestId = 1000004;
  const uint32_t msgId = requestId + c.answeredAttempt;
  scriptedSocket.events = {
      DatagramEvent(AgentMessage(discoveryId, Scoped(kReportPdu, discoveryId), nullptr, false)),
      KindEvent(IoEventKind::WaitExpired, 0, -1),  // the first attempt unanswered
      DatagramEvent(AgentMessage(msgId, Scoped(kGetResponsePdu, requestId), key, false)),
  };
  EXPECT_EQ(QuerySysName(500, 3), c.outcome);
  ASSERT_EQ(scriptedSocket.sends.size(), 1 + c.requestsSent);
  for (std::size_t attempt = 0; attempt < c.requestsSent; ++attempt) {
    const Bytes& bytes = scriptedSocket.sends[1 + attempt].bytes;
    V3Reply sent;
    ASSERT_TRUE(ReadV3Message(bytes.data(), bytes.size(), &sent));
    EXPECT_EQ(sent.msgId, requestId + attempt);
    EXPECT_EQ(SentRequestId(bytes), requestId);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Attempts, UsmRetryTest,
    ::testing::Values(
        // The first attempt's answer, late: it came during the second's wait.
        RetryCase{"LateAnswerToTheFirst", 0, QueryOutcome::Answered, 2},
        RetryCase{"AnswerToTheSecond", 1, QueryOutcome::Answered, 2},
        // The third attempt's msgID before the third was sent: no answer of ours.
        RetryCase{"MsgIdNotYetSent", 2, QueryOutcome::TimedOut, 3}),
    CaseName());

}  // namespace
