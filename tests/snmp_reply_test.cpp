// The request bytes, the judge of the agent's answer and the columns'
// writers of its value.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "snmp_query/community_request.h"
#include "snmp_query/reply_value.h"
#include "snmp_query/system_columns.h"
#include "tests/support/case_name.h"
#include "tests/support/snmp_reply.h"
#include "tests/support/snmp_request.h"

namespace {

TEST(BuildRequest, GivesTheFixedGetNextForSysDescrAndSysUpTime) {
  const Bytes expected = {0x30, 0x25, 0x02, 0x01, 0x00, 0x04, 0x06, 'v',  'a',  'r',
                          'n',  'e',  'k',  0xA1, 0x18, 0x02, 0x01, 0x01, 0x02, 0x01,
                          0x00, 0x02, 0x01, 0x00, 0x30, 0x0D, 0x30, 0x0B, 0x06, 0x07,
                          0x2B, 0x06, 0x01, 0x02, 0x01, 0x01, 0x01, 0x05, 0x00};
  const SnmpRequest description = BuildRequest(1);
  EXPECT_EQ(Bytes(description.begin(), description.end()), expected);

  const SnmpRequest uptime = BuildRequest(3);
  for (std::size_t i = 0; i < kRequestSize; ++i)
    EXPECT_EQ(uptime[i], i == 36 ? 0x03 : expected[i]) << "offset " << i;
}

TEST(BuildCommunityRequest, SnmpV2cDiffersOnlyInTheVersionByte) {
  CommunityRequest v1;
  CommunityRequest v2c;
  ASSERT_TRUE(BuildCommunityRequest(3, "varnek", 6, v1));
  ASSERT_TRUE(BuildCommunityRequest(3, "varnek", 6, v2c, kSnmpV2c));
  const SnmpRequest fixed = BuildRequest(3);
  EXPECT_EQ(Bytes(v1.bytes, v1.bytes + v1.size), Bytes(fixed.begin(), fixed.end()));
  ASSERT_EQ(v2c.size, kRequestSize);
  for (std::size_t i = 0; i < kRequestSize; ++i)
    EXPECT_EQ(v2c.bytes[i], i == 4 ? 0x01 : fixed[i]) << "offset " << i;
  CommunityRequest v3;
  EXPECT_FALSE(BuildCommunityRequest(3, "varnek", 6, v3, 3));
}

// Fixed-layout datagram: value bytes from offset 38 on (type, L, content).
Bytes FixedReply(uint8_t arc, const Bytes& typeLengthContent) {
  Bytes reply = Response(arc, 0x04, {});
  reply.resize(38);
  reply.insert(reply.end(), typeLengthContent.begin(), typeLengthContent.end());
  reply[1] = static_cast<uint8_t>(reply.size() - 2);
  reply[14] = static_cast<uint8_t>(reply.size() - 15);
  reply[25] = static_cast<uint8_t>(reply.size() - 26);
  reply[27] = static_cast<uint8_t>(reply.size() - 28);
  return reply;
}

Bytes Truncated(Bytes bytes, std::size_t drop) {
  bytes.resize(bytes.size() - drop);
  return bytes;
}

// The datagram with byte `offset` replaced: a wrong length, say.
Bytes WithByte(Bytes bytes, std::size_t offset, uint8_t value) {
  bytes[offset] = value;
  return bytes;
}

struct DescriptionCase {
  const char* name;
  Bytes datagram;
  std::string before;
  int32_t textSize;
  std::string after;
  friend void PrintTo(const DescriptionCase& row, std::ostream* out) { *out << row.name; }
};

class ReadDescriptionTest : public ::testing::TestWithParam<DescriptionCase> {};

TEST_P(ReadDescriptionTest, AppendsWhatTheReplyHolds) {
  const DescriptionCase& c = GetParam();
  const ShownReply shown = ShowReply(kDescriptionColumn, c.datagram, c.before, c.textSize);
  EXPECT_EQ(shown.text, c.after);
  EXPECT_TRUE(shown.keptToTextSize) << "wrote past textSize";
}

const std::string k200(200, 'd');
const std::string k950(950, 'e');

INSTANTIATE_TEST_SUITE_P(
    Replies, ReadDescriptionTest,
    ::testing::Values(
        DescriptionCase{"Twelve", Response(1, 0x04, Text("Linux lab 12")), "", 256, "Linux lab 12"},
        DescriptionCase{"NulInFifthByte", Response(1, 0x04, Text(std::string("abcd\0fgh", 8))), "",
                        256, "abcd"},
        DescriptionCase{"EmptyValue", Response(1, 0x04, {}), "kept", 256, "kept"},
        DescriptionCase{"FollowsExistingText", Response(1, 0x04, Text("Linux lab 12")), "x", 256,
                        "xLinux lab 12"},
        DescriptionCase{"CutToTextSize", Response(1, 0x04, Text("Linux lab 12")), "", 6, "Linux"},
        DescriptionCase{"OtherTypeLeavesText", Response(1, 0x43, Text("typed")), "kept", 256,
                        "kept"},
        DescriptionCase{"LongFormShortValue", Response(1, 0x04, Text("agent"), 0, true), "", 256,
                        "agent"},
        DescriptionCase{"LongDescription", Response(1, 0x04, Text(k200)), "", 1024, k200},
        DescriptionCase{"LongDescriptionCut", Response(1, 0x04, Text(k200)), "", 101,
                        k200.substr(0, 100)},
        DescriptionCase{"TwoByteLength", Response(1, 0x04, Text(k950)), "", 1024, k950},
        DescriptionCase{"ErrorReplyEchoingRequest",
                        [] {
                          const SnmpRequest request = BuildRequest(1);
                          Bytes reply(request.begin(), request.end());
                          reply[13] = 0xA2;
                          reply[20] = 0x02;  // noSuchName
                          reply[23] = 0x01;
                          return reply;
                        }(),
                        "kept", 256, "kept"},
        DescriptionCase{"ErrorReplyLongForm", Response(1, 0x04, Text(k200), 5), "kept", 1024,
                        "kept"},
        DescriptionCase{"ShorterThanItsValue", Truncated(Response(1, 0x04, Text("0123456789")), 4),
                        "kept", 256, "kept"},
        DescriptionCase{"TruncatedLongForm", Truncated(Response(1, 0x04, Text(k200)), 1), "kept",
                        1024, "kept"},
        DescriptionCase{"CutInsideHeader", Bytes{0x30, 0x82, 0x01}, "kept", 256, "kept"},
        DescriptionCase{"Empty", Bytes{}, "kept", 256, "kept"},
        DescriptionCase{"NotBer", Text("HTTP/1.0 400 Bad Request\r\n\r\n"), "kept", 256, "kept"},
        DescriptionCase{"IndefiniteLength", Bytes{0x30, 0x80, 0x02, 0x01, 0x00, 0x00, 0x00}, "kept",
                        256, "kept"},
        // A wrong outer length (30 32 belongs): the walk fails, the fixed
        // layout still holds the value at 39/40.
        DescriptionCase{"OuterLength7F", WithByte(Response(1, 0x04, Text("Lab router 1")), 1, 0x7F),
                        "", 256, "Lab router 1"},
        DescriptionCase{"OuterLength00", WithByte(Response(1, 0x04, Text("Lab router 1")), 1, 0x00),
                        "", 256, "Lab router 1"},
        DescriptionCase{"WrongPduLength",
                        WithByte(Response(1, 0x04, Text("Lab router 1")), 14, 0x7E), "", 256,
                        "Lab router 1"},
        // The fixed layout too must lie within the received bytes.
        DescriptionCase{"OuterLength7FValueCut",
                        Truncated(WithByte(Response(1, 0x04, Text("Lab router 1")), 1, 0x7F), 1),
                        "kept", 256, "kept"},
        DescriptionCase{"OuterLength7FNoValue",
                        Truncated(WithByte(Response(1, 0x04, Text("x")), 1, 0x7F), 2), "kept", 256,
                        "kept"},
        // A long-form outer length where the request had a short one: not the fixed layout.
        DescriptionCase{"LongFormOuterWrong",
                        WithByte(Response(1, 0x04, Text("agent"), 0, true), 2, 0x7F), "kept", 256,
                        "kept"}),
    CaseName());

struct UptimeCase {
  const char* name;
  Bytes lengthAndContent;  // offset 39 onward
  uint32_t ticks;
  const char* text;
  friend void PrintTo(const UptimeCase& row, std::ostream* out) { *out << row.name; }
};

class UptimeTest : public ::testing::TestWithParam<UptimeCase> {};

TEST_P(UptimeTest, ReadsTheTicksAndFormatsDaysAndTime) {
  const UptimeCase& c = GetParam();
  Bytes valueBytes{0x43};
  valueBytes.insert(valueBytes.end(), c.lengthAndContent.begin(), c.lengthAndContent.end());
  const SnmpValue value{0x43, c.lengthAndContent.data() + 1,
                        static_cast<int32_t>(c.lengthAndContent.size() - 1)};
  const auto ticks = ReadTimeTicks(value);
  ASSERT_TRUE(ticks.has_value());
  EXPECT_EQ(*ticks, c.ticks);
  EXPECT_STREQ(FormatUptime(c.ticks).chars, c.text);
  EXPECT_EQ(ShowReply(kUptimeColumn, FixedReply(3, valueBytes)).text, c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Values, UptimeTest,
    ::testing::Values(
        UptimeCase{"Zero", {0x01, 0x00}, 0, "   0 days 00:00:00"},
        UptimeCase{"Hundredths", {0x01, 0x63}, 99, "   0 days 00:00:00"},
        UptimeCase{"OneHour", {0x03, 0x05, 0x7E, 0x40}, 360000, "   0 days 01:00:00"},
        UptimeCase{"OneDay", {0x04, 0x00, 0x83, 0xD6, 0x00}, 8640000, "   1 days 00:00:00"},
        UptimeCase{"Fortnight", {0x04, 0x07, 0x5B, 0xCD, 0x15}, 123456789, "  14 days 06:56:07"},
        UptimeCase{
            "Largest", {0x05, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}, 4294967295u, " 497 days 02:27:52"},
        UptimeCase{
            "SixBytesWrap", {0x06, 0x01, 0x00, 0x00, 0x00, 0x00, 0x2A}, 42, "   0 days 00:00:00"}),
    CaseName());

TEST(ReadUptime, FollowsTheTextAndKeepsToTextSize) {
  const Bytes reply = Response(3, 0x43, {0x07, 0x5B, 0xCD, 0x15});
  EXPECT_EQ(ShowReply(kUptimeColumn, reply, "up:", 32).text, "up:  14 days 06:56:07");
  const ShownReply small = ShowReply(kUptimeColumn, reply, "", 10);
  EXPECT_EQ(small.text, "  14 days");
  EXPECT_TRUE(small.keptToTextSize);
}

TEST(ReadUptime, ReadsTheFixedLayoutUnderAWrongOuterLength) {
  for (const uint8_t outer : {uint8_t{0x00}, uint8_t{0x7F}}) {
    const Bytes reply = WithByte(Response(3, 0x43, {0x07, 0x5B, 0xCD, 0x15}), 1, outer);
    EXPECT_EQ(ShowReply(kUptimeColumn, reply).text, "  14 days 06:56:07") << int{outer};
  }
}

// Whether a datagram answers our request, and whether the answer holds the
// object asked for with its type: what the column then shows after "kept".
struct JudgeCase {
  const char* name;
  const SystemColumn* column;
  Bytes datagram;
  uint8_t version;  // of our request
  ReplyVerdict verdict;
  std::string after;
  friend void PrintTo(const JudgeCase& row, std::ostream* out) { *out << row.name; }
};

class JudgeReplyTest : public ::testing::TestWithParam<JudgeCase> {};

TEST_P(JudgeReplyTest, OnlyOurAnswerWithTheObjectAskedForCounts) {
  const JudgeCase& c = GetParam();
  const ShownReply shown = ShowReply(*c.column, c.datagram, "kept", 256, "varnek", c.version);
  EXPECT_EQ(shown.verdict, c.verdict);
  EXPECT_EQ(shown.text, c.after);
}

MessageShape Shape(void (*change)(MessageShape&)) {
  MessageShape shape;
  shape.value = Text("agent");
  change(shape);
  return shape;
}

Bytes WithPdu(uint8_t pdu) {
  MessageShape shape = Shape([](MessageShape&) {});
  shape.pdu = pdu;
  return Message(shape);
}

// An SNMPv3 message (version 3, header, USM parameters, a plaintext scoped
// PDU) whose bytes 39 and 40 a fixed-offset reader takes as a value.
Bytes SnmpV3Message() {
  const Bytes header = Tlv(
      0x30, {0x02, 0x02, 0x30, 0x39, 0x02, 0x02, 0x05, 0xDC, 0x04, 0x01, 0x00, 0x02, 0x01, 0x03});
  const Bytes usm =
      Tlv(0x04, Tlv(0x30, {0x04, 0x09, 0x80, 0x00, 0x1F, 0x88, 0x80, 0x01, 0x02, 0x03, 0x04, 0x02,
                           0x01, 0x01, 0x02, 0x01, 0x01, 0x04, 0x00, 0x04, 0x00, 0x04, 0x00}));
  MessageShape shape;
  shape.value = Text("v3 agent");
  const Bytes pdu = Message(shape);  // its PDU, from offset 13, follows the engine fields
  Bytes content = Tlv(0x02, {0x03});
  content.insert(content.end(), header.begin(), header.end());
  content.insert(content.end(), usm.begin(), usm.end());
  Bytes scoped{0x04, 0x00, 0x04, 0x00};  // context engine and name
  scoped.insert(scoped.end(), pdu.begin() + 13, pdu.end());
  const Bytes scopedPdu = Tlv(0x30, scoped);
  content.insert(content.end(), scopedPdu.begin(), scopedPdu.end());
  return Tlv(0x30, content);
}

// net-snmp's own description, as a banner on the port might start; byte 39
// is 'h' (104), within the 181 bytes.
const std::string kBanner =
    "net-snmp agent daemon that does nothing but print this text for every datagram it "
    "gets on port 161, one hundred and eighty-one bytes long in all, to test readers.....";

const SystemColumn* const kLabel = &kDescriptionColumn;
const SystemColumn* const kClock = &kUptimeColumn;
using V = ReplyVerdict;
const Bytes kUptimeValue = {0x07, 0x5B, 0xCD, 0x15};

INSTANTIATE_TEST_SUITE_P(
    Table, JudgeReplyTest,
    ::testing::Values(
        JudgeCase{"OurAnswer", kLabel, Response(1, 0x04, Text("agent")), 0, V::Value, "keptagent"},
        JudgeCase{"AnotherRequestId", kLabel,
                  Message(Shape([](MessageShape& m) { m.requestId = 2; })), 0, V::NotOurs, "kept"},
        JudgeCase{"AnotherCommunity", kLabel,
                  Message(Shape([](MessageShape& m) { m.community = "public"; })), 0, V::NotOurs,
                  "kept"},
        JudgeCase{"GetRequestPdu", kLabel, WithPdu(0xA0), 0, V::NotOurs, "kept"},
        JudgeCase{"GetNextRequestEchoed", kLabel, WithPdu(0xA1), 0, V::NotOurs, "kept"},
        JudgeCase{"TrapPdu", kLabel, WithPdu(0xA4), 0, V::NotOurs, "kept"},
        JudgeCase{"SnmpV2TrapPdu", kLabel, WithPdu(0xA7), 0, V::NotOurs, "kept"},
        JudgeCase{"ReportPdu", kLabel, WithPdu(0xA8), 0, V::NotOurs, "kept"},
        JudgeCase{"SnmpV2cAnswerToV1", kLabel,
                  Message(Shape([](MessageShape& m) { m.version = 1; })), 0, V::NotOurs, "kept"},
        JudgeCase{"SnmpV3Message", kLabel, SnmpV3Message(), 0, V::NotOurs, "kept"},
        JudgeCase{"TextBanner", kLabel, Text(kBanner), 0, V::NotOurs, "kept"},
        JudgeCase{"Garbage", kLabel, Bytes{0x30, 0x05, 0xFF, 0x00, 0x13, 0x37, 0x42}, 0, V::NotOurs,
                  "kept"},
        JudgeCase{"Empty", kLabel, Bytes{}, 0, V::NotOurs, "kept"},
        // Ours, but no value to show.
        JudgeCase{"ErrorStatusWithValue", kLabel, Response(1, 0x04, Text("oops"), 5), 0, V::NoValue,
                  "kept"},
        JudgeCase{"AnotherObject", kLabel,
                  Response(2, 0x06, {0x2B, 0x06, 0x01, 0x04, 0x01, 0xBF, 0x08, 0x03, 0x02, 0x0A}),
                  0, V::NoValue, "kept"},
        JudgeCase{"NameWithoutInstance", kLabel,
                  Message(Shape([](MessageShape& m) { m.name.pop_back(); })), 0, V::NoValue,
                  "kept"},
        JudgeCase{"NullValue", kLabel, Response(1, 0x05, {}), 0, V::NoValue, "kept"},
        JudgeCase{"NoSuchObject", kLabel, Response(1, 0x80, {}), 0, V::NoValue, "kept"},
        JudgeCase{"NoSuchInstance", kLabel, Response(1, 0x81, {}), 0, V::NoValue, "kept"},
        JudgeCase{"EndOfMibView", kLabel, Response(1, 0x82, {}), 0, V::NoValue, "kept"},
        JudgeCase{"UptimeAnswer", kClock, Response(3, 0x43, kUptimeValue), 0, V::Value,
                  "kept  14 days 06:56:07"},
        JudgeCase{"UptimeOfAnotherObject", kClock, Response(4, 0x04, Text("root@lab")), 0,
                  V::NoValue, "kept"},
        JudgeCase{"UptimeAsOctetString", kClock, Response(3, 0x04, kUptimeValue), 0, V::NoValue,
                  "kept"},
        JudgeCase{"UptimeNull", kClock, Response(3, 0x05, {}), 0, V::NoValue, "kept"},
        JudgeCase{"UptimeEndOfMibView", kClock, Response(3, 0x82, {}), 0, V::NoValue, "kept"},
        JudgeCase{"UptimeWithoutContent", kClock, Response(3, 0x43, {}), 0, V::Value, "kept"},
        // SNMPv2c: the same layout, version 1 both ways.
        JudgeCase{"SnmpV2cAnswer", kLabel, Message(Shape([](MessageShape& m) { m.version = 1; })),
                  1, V::Value, "keptagent"},
        JudgeCase{"SnmpV1AnswerToV2c", kLabel, Response(1, 0x04, Text("agent")), 1, V::NotOurs,
                  "kept"},
        // A wrong outer length: the fixed layout holds every other field to
        // the request's.
        JudgeCase{"FixedLayoutAnswer", kLabel, WithByte(Response(1, 0x04, Text("agent")), 1, 0x7F),
                  0, V::Value, "keptagent"},
        JudgeCase{"FixedLayoutErrorStatus", kLabel,
                  WithByte(Response(1, 0x04, Text("oops"), 2), 1, 0x7F), 0, V::NoValue, "kept"},
        JudgeCase{"FixedLayoutAnotherObject", kLabel,
                  WithByte(Response(2, 0x04, Text("oops")), 1, 0x00), 0, V::NoValue, "kept"},
        JudgeCase{"FixedLayoutAnotherType", kLabel,
                  WithByte(Response(1, 0x43, Text("oops")), 1, 0x00), 0, V::NoValue, "kept"},
        JudgeCase{
            "FixedLayoutAnotherCommunity", kLabel,
            WithByte(Message(Shape([](MessageShape& m) { m.community = "varnej"; })), 1, 0x7F), 0,
            V::NotOurs, "kept"},
        JudgeCase{"FixedLayoutAnotherRequestId", kLabel,
                  WithByte(Message(Shape([](MessageShape& m) { m.requestId = 9; })), 1, 0x7F), 0,
                  V::NotOurs, "kept"}),
    CaseName());

// Another community moves the fixed layout by its difference in length
// (and by the extra length bytes of long-form lengths).
struct CommunityLayoutCase {
  const char* name;
  std::string community;
  std::size_t outerOffset;  // the outer length byte to spoil
  uint8_t spoiled;
  std::string after;
  friend void PrintTo(const CommunityLayoutCase& row, std::ostream* out) { *out << row.name; }
};

class CommunityLayoutTest : public ::testing::TestWithParam<CommunityLayoutCase> {};

TEST_P(CommunityLayoutTest, FixedLayoutFollowsTheCommunity) {
  const CommunityLayoutCase& c = GetParam();
  const Bytes datagram = WithByte(Response(1, 0x04, Text("Lab router 1"), 0, false, c.community),
                                  c.outerOffset, c.spoiled);
  EXPECT_EQ(ShowReply(kDescriptionColumn, datagram, "", 64, c.community).text, c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CommunityLayoutTest,
    ::testing::Values(
        CommunityLayoutCase{"Shorter", "pub", 1, 0x7F, "Lab router 1"},
        CommunityLayoutCase{"Longer", "lab-community-19byte", 1, 0x00, "Lab router 1"},
        CommunityLayoutCase{"LongForm200", std::string(200, 'c'), 2, 0x10, "Lab router 1"},
        // 96 bytes: the request is short form, the reply (value
        // and all) long form; no fixed layout to fall back on.
        CommunityLayoutCase{"ReplyFormDiffers", std::string(96, 'c'), 2, 0x10, ""}),
    CaseName());

TEST(ReadUptime, LeavesTheTextWhenTheReplyIsAnError) {
  EXPECT_EQ(ShowReply(kUptimeColumn, Response(3, 0x05, {}, 2, true), "kept").text, "kept");
}

}  // namespace
