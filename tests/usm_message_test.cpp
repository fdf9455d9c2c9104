// SNMPv3 messages: the discovery request byte for byte, a secured request
// read back, and the Reports an agent sends, named.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "snmp_query/snmp_security.h"
#include "snmp_query/usm_message.h"
#include "tests/support/case_name.h"

namespace {

using Bytes = std::vector<uint8_t>;

TEST(UsmMessage, DiscoveryIsAnEmptyReportableGetRequest) {
  ScopedPdu pdu;
  ASSERT_TRUE(BuildScopedPdu(ByteView{}, 0x12345678, true, 0, pdu));
  V3Message message;
  const V3Header header{0x12345678, kV3FlagReportable, {}, 0, 0, {}, 0, {}};
  ASSERT_TRUE(BuildV3Message(header, ByteView{pdu.bytes, pdu.size}, false, message));
  const Bytes expected = {
      0x30, 0x3D, 0x02, 0x01, 0x03,                          // message, version 3
      0x30, 0x10, 0x02, 0x04, 0x12, 0x34, 0x56, 0x78,        // msgID
      0x02, 0x02, 0x03, 0xE8,                                // msgMaxSize 1000
      0x04, 0x01, 0x04, 0x02, 0x01, 0x03,                    // reportable; USM
      0x04, 0x10, 0x30, 0x0E, 0x04, 0x00, 0x02, 0x01, 0x00,  // no engine, boots 0
      0x02, 0x01, 0x00, 0x04, 0x00, 0x04, 0x00, 0x04, 0x00,  // time 0, no user, no params
      0x30, 0x14, 0x04, 0x00, 0x04, 0x00,                    // scoped PDU, no context
      0xA0, 0x0E, 0x02, 0x04, 0x12, 0x34, 0x56, 0x78,        // GetRequest, request-id
      0x02, 0x01, 0x00, 0x02, 0x01, 0x00, 0x30, 0x00};       // no bindings
  EXPECT_EQ(Bytes(message.bytes, message.bytes + message.size), expected);
}

TEST(UsmMessage, ASecuredRequestReadsBack) {
  const Bytes engine = {0x80, 0x00, 0x1F, 0x88, 0x80, 0x01, 0x02, 0x03, 0x04};
  const std::string user = "lab-sha256";
  const Bytes salt = {1, 2, 3, 4, 5, 6, 7, 8};
  const Bytes cipher(77, 0xC3);  // stands for an encrypted scoped PDU
  V3Message message;
  const V3Header header{77,
                        kV3FlagReportable | kV3FlagAuth | kV3FlagPriv,
                        ByteView{engine.data(), engine.size()},
                        5,
                        123456,
                        ByteView{reinterpret_cast<const uint8_t*>(user.data()), user.size()},
                        24,
                        ByteView{salt.data(), salt.size()}};
  ASSERT_TRUE(BuildV3Message(header, ByteView{cipher.data(), cipher.size()}, true, message));
  V3Reply reply;
  ASSERT_TRUE(ReadV3Message(message.bytes, message.size, &reply));
  EXPECT_EQ(reply.msgId, 77u);
  EXPECT_EQ(reply.flags, 0x07);
  EXPECT_EQ(Bytes(reply.engineId.bytes, reply.engineId.bytes + reply.engineId.length), engine);
  EXPECT_EQ(reply.boots, 5u);
  EXPECT_EQ(reply.time, 123456u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(reply.user.bytes), reply.user.length), user);
  EXPECT_EQ(reply.authOffset, message.authOffset);
  EXPECT_EQ(reply.authLength, 24u);
  EXPECT_EQ(Bytes(message.bytes + message.authOffset, message.bytes + message.authOffset + 24),
            Bytes(24, 0));
  EXPECT_TRUE(reply.encrypted);
  EXPECT_EQ(Bytes(reply.data.bytes, reply.data.bytes + reply.data.length), cipher);
  // Cut anywhere, it is not a message.
  for (std::size_t size = 0; size < message.size; ++size)
    EXPECT_FALSE(ReadV3Message(message.bytes, size, &reply)) << size;
}

struct ReportCase {
  const char* name;
  uint8_t counter;
  V3Failure kind;
  friend void PrintTo(const ReportCase& row, std::ostream* out) { *out << row.name; }
};

class UsmReportTest : public ::testing::TestWithParam<ReportCase> {};

TEST_P(UsmReportTest, NamesTheCounter) {
  const Bytes scoped = {0x30, 0x24, 0x04,
                        0x00, 0x04, 0x00,  // no context
                        0xA8, 0x1E, 0x02,
                        0x01, 0x05, 0x02,
                        0x01, 0x00,  // Report, request-id 5
                        0x02, 0x01, 0x00,
                        0x30, 0x13, 0x30,
                        0x11,  // one binding
                        0x06, 0x0A, 0x2B,
                        0x06, 0x01, 0x06,
                        0x03, 0x0F,  // usmStats...
                        0x01, 0x01, GetParam().counter,
                        0x00,  //   .counter.0
                        0x41, 0x03, 0x01,
                        0x00, 0x07};  // Counter32
  ScopedPduReply reply;
  ASSERT_TRUE(ReadScopedPdu(scoped.data(), scoped.size(), &reply));
  EXPECT_EQ(reply.pduTag, kReportPdu);
  EXPECT_EQ(reply.requestId, 5u);
  EXPECT_EQ(reply.report, GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(
    UsmStats, UsmReportTest,
    ::testing::Values(ReportCase{"UnsupportedSecLevels", 1, V3Failure::UnsupportedSecurityLevel},
                      ReportCase{"NotInTimeWindows", 2, V3Failure::NotInTimeWindow},
                      ReportCase{"UnknownUserNames", 3, V3Failure::UnknownUserName},
                      ReportCase{"UnknownEngineIDs", 4, V3Failure::UnknownEngineId},
                      ReportCase{"WrongDigests", 5, V3Failure::WrongDigest},
                      ReportCase{"DecryptionErrors", 6, V3Failure::DecryptionError},
                      ReportCase{"AnotherCounter", 9, V3Failure::OtherReport}),
    CaseName());

}  // namespace
