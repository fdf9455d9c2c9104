// The SNMP plug-ins' shared Scan flow over a scripted exchange: what each
// outcome leaves in the column text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "snmp_query/community_request.h"
#include "snmp_query/snmp_scan.h"
#include "snmp_query/system_columns.h"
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
                 Response(1, 0x04, Text("Linux lab 12")), kSysDescr.arc, "", 40,
                 "Linux lab 12"},
        ScanCase{"UptimeAnswered", QueryOutcome::Answered,
                 Response(3, 0x43, {0x07, 0x5B, 0xCD, 0x15}), kSysUpTime.arc, "", 40,
                 "  14 days 06:56:07"},
        ScanCase{"TimeOutAppended", QueryOutcome::TimedOut, {}, kSysDescr.arc, "was ", 40,
                 "was TimeOut"},
        ScanCase{"TimeOutCut", QueryOutcome::TimedOut, {}, kSysUpTime.arc, "", 4, "Tim"},
        ScanCase{"FailedLeavesText", QueryOutcome::Failed, {}, kSysDescr.arc, "kept", 40,
                 "kept"},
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
  std::string community;          // of every request sent; "" when none is sent
  std::vector<int32_t> waits;     // one per request
  std::string after;              // the text, "kept: " before
  friend void PrintTo(const SettingsScanCase& row, std::ostream* out) { *out << row.name; }
};

class SnmpSettingsScanTest : public ::testing::TestWithParam<SettingsScanCase> {};

TEST_P(SnmpSettingsScanTest, InitTakesAllOrNothing) {
  const SettingsScanCase& c = GetParam();
  scriptedSocket = {};
  scriptedSocket.variables = c.variables;
  EXPECT_EQ(SnmpInit(), c.init);
  char text[64] = "kept: ";
  EXPECT_EQ(SnmpScan(0x0100007Fu, text, sizeof text, kDescriptionColumn), 1);
  EXPECT_EQ(std::string(text), c.after);
  EXPECT_EQ(scriptedSocket.waits, c.waits);
  ASSERT_EQ(scriptedSocket.sends.size(), c.waits.size());
  CommunityRequest expected;
  if (!c.community.empty()) {
    ASSERT_TRUE(BuildCommunityRequest(kSysDescr.arc, c.community.data(), c.community.size(), expected));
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
        SettingsScanCase{"NothingSet", {}, 1, "varnek", {10000}, "kept: TimeOut"},
        SettingsScanCase{"AllThree",
                         {{"PROBE_SNMP_COMMUNITY", "lab-public"}, {"PROBE_SNMP_WAIT", "0.25"},
                          {"PROBE_SNMP_RETRIES", "2"}},
                         1, "lab-public", {250, 250, 250}, "kept: TimeOut"},
        SettingsScanCase{"OtherVariablesIgnored", {{"SNMP_COMMUNITY", "x"}}, 1, "varnek", {10000},
                         "kept: TimeOut"},
        SettingsScanCase{"LongestCommunity", {{"PROBE_SNMP_COMMUNITY", std::string(255, 'c')}}, 1,
                         std::string(255, 'c'), {10000}, "kept: TimeOut"},
        // Refused: Init says 0, and no Scan of the scan sends anything.
        SettingsScanCase{"EmptyCommunity", {{"PROBE_SNMP_COMMUNITY", ""}}, 0, "", {}, "kept: "},
        SettingsScanCase{"CommunityTooLong", {{"PROBE_SNMP_COMMUNITY", std::string(256, 'c')}}, 0,
                         "", {}, "kept: "},
        SettingsScanCase{"WaitZero", {{"PROBE_SNMP_COMMUNITY", "public"}, {"PROBE_SNMP_WAIT", "0"}},
                         0, "", {}, "kept: "},
        SettingsScanCase{"WaitOverSixty", {{"PROBE_SNMP_WAIT", "61"}}, 0, "", {}, "kept: "},
        SettingsScanCase{"WaitNotANumber", {{"PROBE_SNMP_WAIT", "ten"}}, 0, "", {}, "kept: "},
        SettingsScanCase{"RetriesTooMany",
                         {{"PROBE_SNMP_COMMUNITY", "public"}, {"PROBE_SNMP_RETRIES", "11"}}, 0, "",
                         {}, "kept: "}),
    CaseName());

}  // namespace
