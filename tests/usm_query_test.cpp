// The SNMPv3 exchange over scripted socket steps: discovery, then only the
// datagram whose digest holds is taken as the answer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "snmp_query/usm_query.h"
#include "tests/fakes/fake_agent_socket.h"
#include "tests/support/case_name.h"

namespace {

using Bytes = std::vector<uint8_t>;

const Bytes kEngine = {0x80, 0x00, 0x1F, 0x88, 0x04, 0x6C, 0x61, 0x62};

// A message from the agent: `scoped` as it is, with the digest of `key`
// when given (authNoPriv), else unauthenticated.
Bytes AgentMessage(uint32_t msgId, const Bytes& scoped, const uint8_t* key, bool wrongDigest) {
  const std::string user = "ops";
  V3Header header{msgId, static_cast<uint8_t>(key != nullptr ? kV3FlagAuth : 0),
                  ByteView{kEngine.data(), kEngine.size()}, 7, 5000,
                  ByteView{reinterpret_cast<const uint8_t*>(user.data()), user.size()},
                  key != nullptr ? 12u : 0u, {}};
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

// A scoped PDU under our engine: a Report of usmStatsUnknownEngineIDs, or a
// Response with sysName.0 = "edge".
Bytes Scoped(uint8_t pduTag, uint32_t requestId) {
  Bytes binding = pduTag == kReportPdu
                      ? Bytes{0x06, 0x0A, 0x2B, 0x06, 0x01, 0x06, 0x03, 0x0F, 0x01, 0x01, 0x04,
                              0x00, 0x41, 0x01, 0x01}
                      : Bytes{0x06, 0x08, 0x2B, 0x06, 0x01, 0x02, 0x01, 0x01, 0x05, 0x00,
                              0x04, 0x04, 'e', 'd', 'g', 'e'};
  Bytes pdu = {0x02, 0x04, static_cast<uint8_t>(requestId >> 24), static_cast<uint8_t>(requestId >> 16),
               static_cast<uint8_t>(requestId >> 8), static_cast<uint8_t>(requestId),
               0x02, 0x01, 0x00, 0x02, 0x01, 0x00, 0x30, static_cast<uint8_t>(binding.size() + 2),
               0x30, static_cast<uint8_t>(binding.size())};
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

TEST(UsmQuery, TakesOnlyTheAnswerWhoseDigestHolds) {
  ASSERT_TRUE(StartCrypto());
  scriptedSocket = ScriptedSocket{};
  StartUsmQueries();  // ids from the scripted clock: 1000001, then 1000002
  SnmpSecurity security = kDefaultSnmpSecurity;
  security.version = SnmpVersion::V3;
  std::memcpy(security.user, "ops", 3);
  security.userLength = 3;
  security.auth = AuthProtocol::Md5;
  std::memcpy(security.authPassword, "maplesyrup", 10);
  security.authPasswordLength = 10;
  UsmUser user;
  ASSERT_TRUE(MakeUsmUser(security, &user));
  uint8_t key[16];
  ASSERT_TRUE(LocalizeKey(DigestKind::Md5, user.authKey, kEngine.data(), kEngine.size(), key));

  const uint32_t discovery = 1000001, request = 1000002;
  scriptedSocket.events = {
      DatagramEvent(AgentMessage(discovery, Scoped(kReportPdu, discovery), nullptr, false)),
      // A forged answer (the digest is off by one bit), then one for another request.
      DatagramEvent(AgentMessage(request, Scoped(kGetResponsePdu, request), key, true)),
      DatagramEvent(AgentMessage(request + 5, Scoped(kGetResponsePdu, request + 5), key, false)),
      DatagramEvent(AgentMessage(request, Scoped(kGetResponsePdu, request), key, false)),
  };
  ReplyBuffer reply;
  ReportKind report = ReportKind::None;
  AgentEndpoint endpoint;
  endpoint.waitMilliseconds = 1000;
  ASSERT_EQ(UsmQuery(0x0100007F, kSysName, reply, endpoint, user, &report), QueryOutcome::Answered);
  ASSERT_EQ(reply.judgement.verdict, ReplyVerdict::Value);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(reply.judgement.value.bytes),
                        static_cast<std::size_t>(reply.judgement.value.length)),
            "edge");
  EXPECT_EQ(report, ReportKind::None);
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

class UsmRetryTest : public ::testing::TestWithParam<RetryCase> {};

TEST_P(UsmRetryTest, AnAnswerToAnyAttemptSentCounts) {
  const RetryCase& c = GetParam();
  ASSERT_TRUE(StartCrypto());
  scriptedSocket = ScriptedSocket{};
  StartUsmQueries();
  SnmpSecurity security = kDefaultSnmpSecurity;
  security.version = SnmpVersion::V3;
  std::memcpy(security.user, "ops", 3);
  security.userLength = 3;
  security.auth = AuthProtocol::Md5;
  std::memcpy(security.authPassword, "maplesyrup", 10);
  security.authPasswordLength = 10;
  UsmUser user;
  ASSERT_TRUE(MakeUsmUser(security, &user));
  uint8_t key[16];
  ASSERT_TRUE(LocalizeKey(DigestKind::Md5, user.authKey, kEngine.data(), kEngine.size(), key));

  // Three attempts each: discovery's block of ids, then the request's.
  const uint32_t discovery = 1000001, request = 1000004;
  const uint32_t msgId = request + c.answeredAttempt;
  scriptedSocket.events = {
      DatagramEvent(AgentMessage(discovery, Scoped(kReportPdu, discovery), nullptr, false)),
      KindEvent(IoEventKind::WaitExpired, 0, -1),  // the first attempt unanswered
      DatagramEvent(AgentMessage(msgId, Scoped(kGetResponsePdu, request), key, false)),
  };
  ReplyBuffer reply;
  ReportKind report = ReportKind::None;
  AgentEndpoint endpoint;
  endpoint.waitMilliseconds = 500;
  endpoint.attempts = 3;
  EXPECT_EQ(UsmQuery(0x0100007F, kSysName, reply, endpoint, user, &report), c.outcome);
  ASSERT_EQ(scriptedSocket.sends.size(), 1 + c.requestsSent);
  for (std::size_t attempt = 0; attempt < c.requestsSent; ++attempt) {
    const Bytes& bytes = scriptedSocket.sends[1 + attempt].bytes;
    V3Reply sent;
    ASSERT_TRUE(ReadV3Message(bytes.data(), bytes.size(), &sent));
    EXPECT_EQ(sent.msgId, request + attempt);
    EXPECT_EQ(SentRequestId(bytes), request);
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
