// The SNMP plug-ins' shared Scan flow over a scripted exchange: what each
// outcome leaves in the column text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "snmp_query/ber_reader.h"
#include "snmp_query/community_request.h"
#include "snmp_query/snmp_scan.h"
#include "snmp_query/system_columns.h"
#include "snmp_query/usm_message.h"
#include "snmp_query/v3_failure.h"
#include "tests/fakes/fake_agent_socket.h"
#include "tests/support/case_name.h"
#include "tests/support/snmp_reply.h"

namespace {

struct ScanCase {
  const char* name;
  QueryOutcome outcome;
  Bytes reply;
  uint8_t arc;
  std::string before;
  int32_t textSize;
  std::string after;
  friend void PrintTo(const ScanCase& row, std::ostream* out) { *out << row.name; }
};

class SnmpScanTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P(SnmpScanTest, ShowsTheOutcomeInTheText) {
  const ScanCase& c = GetParam();
  scriptedSocket = {};
  if (c.outcome == QueryOutcome::Answered) scriptedSocket.events = {DatagramEvent(c.reply)};
  if (c.outcome == QueryOutcome::Failed)
    scriptedSocket.events = {KindEvent(IoEventKind::CallFailed, 9)};
  char text[64];
  std::memset(text, '!', sizeof text);
  std::memcpy(text, c.before.c_str(), c.before.size() + 1);
  const SystemColumn& column = c.arc == kSysUpTime.arc ? kUptimeColumn : kDescriptionColumn;

  EXPECT_EQ(SnmpScan(0x0100007Fu, text, c.textSize, column), 1);
  EXPECT_EQ(std::string(text), c.after);
  EXPECT_EQ(text[c.textSize], '!');
  ASSERT_EQ(scriptedSocket.sends.size(), 1u);
  EXPECT_EQ(scriptedSocket.sends[0].address, 0x0100007Fu);
  EXPECT_EQ(scriptedSocket.sends[0].bytes[36], c.arc);
  EXPECT_EQ(scriptedSocket.closes, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, SnmpScanTest,
    ::testing::Values(
        ScanCase{"DescriptionAnswered", QueryOutcome::Answered,
                 Response(1, 0x04, Text("Linux lab 12")), kSysDescr.arc, "", 40, "Linux lab 12"},
        ScanCase{"UptimeAnswered", QueryOutcome::Answered,
                 Response(3, 0x43, {0x07, 0x5B, 0xCD, 0x15}), kSysUpTime.arc, "", 40,
                 "  14 days 06:56:07"},
        ScanCase{"TimeOutAppended",
                 QueryOutcome::TimedOut,
                 {},
                 kSysDescr.arc,
                 "was ",
                 40,
                 "was TimeOut"},
        ScanCase{"TimeOutCut", QueryOutcome::TimedOut, {}, kSysUpTime.arc, "", 4, "Tim"},
        ScanCase{"FailedLeavesText", QueryOutcome::Failed, {}, kSysDescr.arc, "kept", 40, "kept"},
        // Answers without the value asked for leave the text alone.
        ScanCase{"ErrorAnswer", QueryOutcome::Answered, Response(1, 0x04, Text("oops"), 2),
                 kSysDescr.arc, "kept", 40, "kept"},
        ScanCase{"AnotherObject", QueryOutcome::Answered, Response(4, 0x04, Text("root")),
                 kSysUpTime.arc, "kept", 40, "kept"}),
    CaseName());

TEST(SnmpLifecycle, InitStartsAndFinalizeStopsTheSocketLayer) {
  scriptedSocket = {};
  EXPECT_EQ(SnmpInit(), 1);
  EXPECT_EQ(SnmpFinalize(), 1);
  EXPECT_EQ(scriptedSocket.socketLayerStarts, 1);
  EXPECT_EQ(scriptedSocket.socketLayerStops, 1);
}

// What Init takes from the variables, and what the exported Scan then does
// with a silent address.
struct SettingsScanCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> variables;
  int32_t init;
  std::string community;       // of every request sent; "" when none is sent
  uint32_t requestId;          // of every request sent
  std::vector<int32_t> waits;  // one per request
  std::string after;           // the text, "kept: " before
  friend void PrintTo(const SettingsScanCase& row, std::ostream* out) { *out << row.name; }
};

class SnmpSettingsScanTest : public ::testing::TestWithParam<SettingsScanCase> {};

TEST_P(SnmpSettingsScanTest, InitTakesAllOrNothing) {
  const SettingsScanCase& c = GetParam();
  scriptedSocket = {};
  scriptedSocket.variables = c.variables;
  scriptedSocket.random = {0x00, 0x00, 0x30, 0x38};  // ids count from 12345
  EXPECT_EQ(SnmpInit(), c.init);
  char text[64] = "kept: ";
  EXPECT_EQ(SnmpScan(0x0100007Fu, text, sizeof text, kDescriptionColumn), 1);
  EXPECT_EQ(std::string(text), c.after);
  EXPECT_EQ(scriptedSocket.waits, c.waits);
  ASSERT_EQ(scriptedSocket.sends.size(), c.waits.size());
  CommunityRequest expected;
  if (!c.community.empty()) {
    ASSERT_TRUE(BuildCommunityRequest(kSysDescr.arc, c.community.data(), c.community.size(),
                                      expected, kSnmpV1, c.requestId));
  }
  for (const SentRequest& sent : scriptedSocket.sends)
    EXPECT_EQ(sent.bytes, Bytes(expected.bytes, expected.bytes + expected.size));
  EXPECT_EQ(scriptedSocket.opens, c.waits.empty() ? 0 : 1);  // retries share the socket
  EXPECT_EQ(SnmpFinalize(), 1);
  // The next scan starts from its own variables again.
  scriptedSocket = {};
  EXPECT_EQ(SnmpInit(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SnmpSettingsScanTest,
    ::testing::Values(
        // Nothing set: the default request, request-id 1, as always.
        SettingsScanCase{"NothingSet", {}, 1, "varnek", 1, {10000}, "kept: TimeOut"},
        // Any setting: the request-id from the random start, the same in every retry.
        SettingsScanCase{"AllThree",
                         {{"PROBE_SNMP_COMMUNITY", "lab-public"},
                          {"PROBE_SNMP_WAIT", "0.25"},
                          {"PROBE_SNMP_RETRIES", "2"}},
                         1,
                         "lab-public",
                         12345,
                         {250, 250, 250},
                         "kept: TimeOut"},
        SettingsScanCase{"OtherVariablesIgnored",
                         {{"SNMP_COMMUNITY", "x"}},
                         1,
                         "varnek",
                         1,
                         {10000},
                         "kept: TimeOut"},
        SettingsScanCase{"NotesAloneAreNoSetting",
                         {{"PROBE_SNMP_NOTES", "1"}, {"PROBE_SNMP_FAILURE_FD", "9"}},
                         1,
                         "varnek",
                         1,
                         {10000},
                         "kept: TimeOut"},
        SettingsScanCase{"VersionOne",
                         {{"PROBE_SNMP_VERSION", "1"}},
                         1,
                         "varnek",
                         12345,
                         {10000},
                         "kept: TimeOut"},
        SettingsScanCase{"LongestCommunity",
                         {{"PROBE_SNMP_COMMUNITY", std::string(255, 'c')}},
                         1,
                         std::string(255, 'c'),
                         12345,
                         {10000},
                         "kept: TimeOut"},
        // Refused: Init says 0, and no Scan of the scan sends anything.
        SettingsScanCase{"EmptyCommunity", {{"PROBE_SNMP_COMMUNITY", ""}}, 0, "", 0, {}, "kept: "},
        SettingsScanCase{"CommunityTooLong",
                         {{"PROBE_SNMP_COMMUNITY", std::string(256, 'c')}},
                         0,
                         "",
                         0,
                         {},
                         "kept: "},
        SettingsScanCase{"WaitZero",
                         {{"PROBE_SNMP_COMMUNITY", "public"}, {"PROBE_SNMP_WAIT", "0"}},
                         0,
                         "",
                         0,
                         {},
                         "kept: "},
        SettingsScanCase{"WaitOverSixty", {{"PROBE_SNMP_WAIT", "61"}}, 0, "", 0, {}, "kept: "},
        SettingsScanCase{"WaitNotANumber", {{"PROBE_SNMP_WAIT", "ten"}}, 0, "", 0, {}, "kept: "},
        SettingsScanCase{"RetriesTooMany",
                         {{"PROBE_SNMP_COMMUNITY", "public"}, {"PROBE_SNMP_RETRIES", "11"}},
                         0,
                         "",
                         0,
                         {},
                         "kept: "}),
    CaseName());

// Leaves the module as an Init with nothing set does, for the tests after.
void StartFromNothingSet() {
  scriptedSocket = {};
  SnmpInit();
  SnmpFinalize();
}

// The request-id of a v1/v2c request, or the msgID of a v3 one.
uint32_t IdentifierOf(const Bytes& request) {
  V3Reply v3;
  if (ReadV3Message(request.data(), request.size(), &v3)) return v3.msgId;
  ByteReader reader(request.data(), request.size());
  uint8_t tag = 0;
  std::size_t length = 0;
  BerElement skipped;
  uint32_t id = 0;
  EXPECT_TRUE(ReadBerHeader(reader, &tag, &length) && ReadBerElement(reader, &skipped) &&
              ReadBerElement(reader, &skipped) && ReadBerHeader(reader, &tag, &length) &&
              ReadBerUnsigned(reader, &id));
  return id;
}

// With settings set, each exchange's identifier comes from a point the
// random source chose at Init, one more for each exchange: what one run
// sent tells nothing of the next.
struct IdentifierCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> variables;
  friend void PrintTo(const IdentifierCase& row, std::ostream* out) { *out << row.name; }
};

class SnmpIdentifierTest : public ::testing::TestWithParam<IdentifierCase> {};

TEST_P(SnmpIdentifierTest, StartWhereTheRandomSourceSays) {
  for (const uint32_t start : {0x12345678u, 0x7FFFFFFFu}) {
    scriptedSocket = {};
    scriptedSocket.variables = GetParam().variables;
    scriptedSocket.variables.push_back({"PROBE_SNMP_WAIT", "0.1"});
    for (int shift = 24; shift >= 0; shift -= 8)
      scriptedSocket.random.push_back(static_cast<uint8_t>(start >> shift));
    ASSERT_EQ(SnmpInit(), 1);
    char text[64] = "";
    SnmpScan(0x0100007Fu, text, sizeof text, kDescriptionColumn);
    SnmpScan(0x0200007Fu, text, sizeof text, kDescriptionColumn);
    ASSERT_EQ(scriptedSocket.sends.size(), 2u);
    // Below 2^30 and never 0: the highest start wraps round to 1.
    EXPECT_EQ(IdentifierOf(scriptedSocket.sends[0].bytes), (start & 0x3FFFFFFF) + 1);
    EXPECT_EQ(IdentifierOf(scriptedSocket.sends[1].bytes), ((start + 1) & 0x3FFFFFFF) + 1);
    SnmpFinalize();
  }
  StartFromNothingSet();
}

INSTANTIATE_TEST_SUITE_P(
    Table, SnmpIdentifierTest,
    ::testing::Values(IdentifierCase{"V2cRequestId", {{"PROBE_SNMP_VERSION", "2c"}}},
                      IdentifierCase{"V3MsgId",
                                     {{"PROBE_SNMP_VERSION", "3"}, {"PROBE_SNMP_USER", "ops"}}}),
    CaseName());

// Each SNMPv3 failure goes, as one record, to the descriptor the host
// named, and as a note when asked; silence at discovery is no failure.
// Discovery's answer names the engine; the secured request then meets silence.
void ScriptDiscoveryThenSilence() {
  scriptedSocket.random = {0x00, 0x00, 0x00, 0x10};  // discovery's msgID is 17
  const uint8_t engine[] = {0x80, 0x00, 0x1F, 0x88, 0x04, 0x6C, 0x61, 0x62};
  ScopedPdu pdu;
  ASSERT_TRUE(BuildScopedPdu(ByteView{engine, sizeof engine}, 17, true, 0, pdu));
  V3Message message;
  ASSERT_TRUE(BuildV3Message(V3Header{17, 0, ByteView{engine, sizeof engine}, 3, 400, {}, 0, {}},
                             ByteView{pdu.bytes, pdu.size}, false, message));
  scriptedSocket.events = {DatagramEvent(Bytes(message.bytes, message.bytes + message.size))};
}

TEST(SnmpFailureRecords, EachFailureIsOneRecordOnTheNamedDescriptor) {
  for (const bool named : {true, false}) {
    scriptedSocket = {};
    scriptedSocket.variables = {{"PROBE_SNMP_VERSION", "3"},
                                {"PROBE_SNMP_USER", "ops"},
                                {"PROBE_SNMP_WAIT", "0.1"},
                                {"PROBE_SNMP_NOTES", "1"}};
    if (named) scriptedSocket.variables.push_back({"PROBE_SNMP_FAILURE_FD", "41"});
    ASSERT_NO_FATAL_FAILURE(ScriptDiscoveryThenSilence());
    ASSERT_EQ(SnmpInit(), 1);
    char text[64] = "";
    SnmpScan(0x0100007Fu, text, sizeof text, kDescriptionColumn);
    EXPECT_STREQ(text, "TimeOut");
    SnmpScan(0x0200007Fu, text, sizeof text, kDescriptionColumn);  // silence at discovery
    uint8_t expected[kV3FailureRecordSize];
    WriteV3FailureRecord(V3Failure::SecuredRequestUnanswered, 0x0100007Fu, expected);
    using Records = std::vector<std::pair<int32_t, std::vector<uint8_t>>>;
    const Records records =
        named ? Records{{41, Bytes(expected, expected + sizeof expected)}} : Records{};
    EXPECT_EQ(scriptedSocket.failureRecords, records);
    EXPECT_EQ(scriptedSocket.notes, "SNMP 127.0.0.1: no answer to the secured request\n");
    SnmpFinalize();
  }
  StartFromNothingSet();
}

struct ChannelKindCase {
  const char* name;
  FailureChannelKind kind;  // what the platform says the named descriptor is
  bool written;
  friend void PrintTo(const ChannelKindCase& row, std::ostream* out) { *out << row.name; }
};

class FailureChannelKindTest : public ::testing::TestWithParam<ChannelKindCase> {};

// Only a file takes records: whatever else the variable names is left alone.
TEST_P(FailureChannelKindTest, OnlyAFileIsWrittenTo) {
  const ChannelKindCase& row = GetParam();
  scriptedSocket = {};
  scriptedSocket.failureChannelKind = row.kind;
  scriptedSocket.variables = {{"PROBE_SNMP_VERSION", "3"},
                              {"PROBE_SNMP_USER", "ops"},
                              {"PROBE_SNMP_WAIT", "0.1"},
                              {"PROBE_SNMP_FAILURE_FD", "41"}};
  ASSERT_NO_FATAL_FAILURE(ScriptDiscoveryThenSilence());
  ASSERT_EQ(SnmpInit(), 1);
  char text[64] = "";
  SnmpScan(0x0100007Fu, text, sizeof text, kDescriptionColumn);
  EXPECT_EQ(scriptedSocket.failureRecords.size(), row.written ? 1u : 0u);
  SnmpFinalize();
  StartFromNothingSet();
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, FailureChannelKindTest,
    ::testing::Values(ChannelKindCase{"File", FailureChannelKind::File, true},
                      ChannelKindCase{"Other", FailureChannelKind::Other, false},
                      ChannelKindCase{"Missing", FailureChannelKind::Missing, false}),
    CaseName());

}  // namespace
