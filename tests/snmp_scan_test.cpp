// The SNMP plug-ins' shared Scan flow over a scripted exchange: what each
// outcome leaves in the column text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "agentclock/uptime.h"
#include "agentlabel/read_description.h"
#include "snmp_query/snmp_scan.h"
#include "tests/fakes/fake_agent_socket.h"
#include "tests/support/snmp_reply.h"
#include "tests/support/case_name.h"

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
  const ReplyReader reader = c.arc == kUptimeArc ? AppendUptime : ReadDescription;

  EXPECT_EQ(SnmpScan(0x0100007Fu, text, c.textSize, c.arc, reader), 1);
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
                 Response(1, 0x04, Text("Linux lab 12")), kDescriptionArc, "", 40,
                 "Linux lab 12"},
        ScanCase{"UptimeAnswered", QueryOutcome::Answered,
                 Response(3, 0x43, {0x07, 0x5B, 0xCD, 0x15}), kUptimeArc, "", 40,
                 "  14 days 06:56:07"},
        ScanCase{"TimeOutAppended", QueryOutcome::TimedOut, {}, kDescriptionArc, "was ", 40,
                 "was TimeOut"},
        ScanCase{"TimeOutCut", QueryOutcome::TimedOut, {}, kUptimeArc, "", 4, "Tim"},
        ScanCase{"FailedLeavesText", QueryOutcome::Failed, {}, kDescriptionArc, "kept", 40,
                 "kept"},
        ScanCase{"EmptyDatagram", QueryOutcome::Answered, {}, kUptimeArc, "kept", 40, "kept"}),
    CaseName());

TEST(SnmpLifecycle, InitStartsAndFinalizeStopsTheSocketLayer) {
  scriptedSocket = {};
  EXPECT_EQ(SnmpInit(), 1);
  EXPECT_EQ(SnmpFinalize(), 1);
  EXPECT_EQ(scriptedSocket.socketLayerStarts, 1);
  EXPECT_EQ(scriptedSocket.socketLayerStops, 1);
}

}  // namespace
