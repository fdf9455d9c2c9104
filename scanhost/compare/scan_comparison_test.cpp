// --compare: a table of (earlier row, row now) -> mark and changed cells;
// the earlier scan read from each format and refused when it is not one;
// the gone rows streamed in address order within the scanned targets.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "scanhost/compare/old_scan.h"
#include "scanhost/compare/scan_comparison.h"
#include "tests/support/case_name.h"

namespace {

using Texts = std::vector<std::string>;

const Texts kColumns{"Ping", "ARP MAC", "Vendor", "SysDescr", "SystimeUp", "Zeta"};
const uint32_t kHere = 0xC612000A;   // 198.18.0.10
const uint32_t kThere = 0xC6120014;  // 198.18.0.20

struct RowCase {
  std::string name;
  bool listed;  // the earlier scan listed the address
  Texts old;
  Texts now;
  RowMark mark;
  std::vector<size_t> changed;
  std::string movedFrom;
};

const Texts kRouter{"<1 ms", "0A:1B:2C:3D:4E:10", "", "Lab router 1", "   3 days 01:00:00", ""};

Texts With(Texts texts, size_t at, const std::string& text) {
  texts[at] = text;
  return texts;
}

const RowCase kRows[] = {
    {"same", true, kRouter, kRouter, RowMark::Same, {}, ""},
    {"round_trip_varies", true, kRouter, With(kRouter, 0, "3 ms"), RowMark::Same, {}, ""},
    {"round_trip_lost", true, kRouter, With(kRouter, 0, ""), RowMark::Changed, {0}, ""},
    {"uptime_grows", true, kRouter, With(kRouter, 4, "   4 days 00:00:00"), RowMark::Same, {}, ""},
    {"agent_restarted",
     true,
     kRouter,
     With(kRouter, 4, "   0 days 00:00:09"),
     RowMark::Changed,
     {4},
     ""},
    {"uptime_timed_out", true, kRouter, With(kRouter, 4, "TimeOut"), RowMark::Changed, {4}, ""},
    {"firmware_update", true, kRouter, With(kRouter, 3, "Lab router 2"), RowMark::Changed, {3}, ""},
    {"new_hardware_and_vendor",
     true,
     kRouter,
     With(With(kRouter, 1, "00:00:0C:00:00:10"), 2, "Cisco Systems, Inc"),
     RowMark::Changed,
     {1, 2},
     ""},
    {"hardware_address_case",
     true,
     kRouter,
     With(kRouter, 1, "0a:1b:2c:3d:4e:10"),
     RowMark::Same,
     {},
     ""},
    {"unknown_column_text", true, kRouter, With(kRouter, 5, "z"), RowMark::Changed, {5}, ""},
    {"new_host", false, {}, kRouter, RowMark::New, {}, ""},
    {"moved_here",
     false,
     {},
     With(kRouter, 1, "0A:1B:2C:3D:4E:20"),
     RowMark::Moved,
     {},
     "198.18.0.20"},
    {"moved_over_another",
     true,
     kRouter,
     With(kRouter, 1, "0A:1B:2C:3D:4E:20"),
     RowMark::Moved,
     {1},
     "198.18.0.20"},
    // Bytes that are not UTF-8 read back from JSON as Latin-1.
    {"read_back_from_json",
     true,
     With(kRouter, 3, "caf\xC3\xA9"),
     With(kRouter, 3, "caf\xE9"),
     RowMark::Same,
     {},
     ""},
};

class CompareRowTable : public ::testing::TestWithParam<RowCase> {};

TEST_P(CompareRowTable, MarkAndChangedCells) {
  const RowCase& row = GetParam();
  const HardwarePlaces macsBefore{{"0A:1B:2C:3D:4E:10", {kHere}}, {"0A:1B:2C:3D:4E:20", {kThere}}};
  const std::vector<bool> oldHas(kColumns.size(), true);
  const RowChange change =
      CompareRow(kColumns, oldHas, row.listed ? &row.old : nullptr, row.now, kHere, macsBefore);
  EXPECT_EQ(MarkText(change.mark), std::string(MarkText(row.mark)));
  EXPECT_EQ(change.changed, row.changed);
  EXPECT_EQ(change.movedFrom, row.movedFrom);
  for (const size_t at : change.changed) {
    ASSERT_LT(at, change.old.size());
    EXPECT_EQ(change.old[at], row.old[at]);
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, CompareRowTable, ::testing::ValuesIn(kRows), CaseName());

TEST(CompareRow, AColumnTheEarlierScanLackedIsNotCompared) {
  const std::vector<bool> oldHas{true, true, true, false, true, true};
  const Texts old = With(kRouter, 3, "");
  EXPECT_EQ(CompareRow(kColumns, oldHas, &old, kRouter, kHere, {}).mark, RowMark::Same);
}

// The same scan as each writer gives it, and files that are not one.
struct ReadCase {
  std::string name;
  std::string bytes;
  std::string problem;  // a piece of it; "" when the file reads
};

// {"a":{"a":...1...}}, `depth` objects deep.
std::string Nested(size_t depth) {
  std::string text;
  for (size_t i = 0; i < depth; ++i) text += "{\"a\":";
  return text + "1" + std::string(depth, '}');
}

const std::string kJson =
    "{\"rows\":[\n"
    "{\"address\":\"198.18.0.20\",\"cells\":{\"ARP "
    "MAC\":\"0A:1B:2C:3D:4E:20\",\"SysDescr\":\"caf\\u00e9 \\\"x\\\"\"},\"values\":{}},\n"
    "{\"address\":\"198.18.0.10\",\"cells\":{\"ARP "
    "MAC\":\"0A:1B:2C:3D:4E:10\",\"SysDescr\":\"\\ud83d\\ude00\"},\"values\":{}}\n"
    "],\n\"scan\":{\"format\":1,\"started\":\"2026-12-12T10:00:00Z\",\"columns\":[\"ARP "
    "MAC\",\"SysDescr\"],"
    "\"interrupted\":false}}\n";

const ReadCase kReads[] = {
    {"json", kJson, ""},
    {"json_lines",
     "{\"address\":\"198.18.0.10\",\"cells\":{\"ARP "
     "MAC\":\"0A:1B:2C:3D:4E:10\",\"SysDescr\":\"\\ud83d\\ude00\"},\"values\":{}}\n"
     "{\"address\":\"198.18.0.20\",\"cells\":{\"ARP "
     "MAC\":\"0A:1B:2C:3D:4E:20\",\"SysDescr\":\"caf\\u00e9 \\\"x\\\"\"},\"values\":{}}\n"
     "{\"scan\":{\"started\":\"2026-12-12T10:00:00Z\",\"columns\":[\"ARP MAC\",\"SysDescr\"]}}\n",
     ""},
    {"csv",
     "address,ARP MAC,SysDescr\r\n198.18.0.10,0A:1B:2C:3D:4E:10,\xF0\x9F\x98\x80\r\n"
     "198.18.0.20,0A:1B:2C:3D:4E:20,\"caf\xC3\xA9 \"\"x\"\"\"\r\n",
     ""},
    // A comparison's own output: its gone row and its fields left out.
    {"compared_csv",
     "address,ARP MAC,SysDescr,change,changed,moved from,old ARP MAC,old SysDescr\r\n"
     "198.18.0.10,0A:1B:2C:3D:4E:10,\xF0\x9F\x98\x80,changed,SysDescr,,,old\r\n"
     "198.18.0.11,0A:1B:2C:3D:4E:11,x,gone,,,,\r\n"
     "198.18.0.20,0A:1B:2C:3D:4E:20,\"caf\xC3\xA9 \"\"x\"\"\",moved,,198.18.0.11,,\r\n",
     ""},
    {"compared_json",
     "{\"rows\":[\n"
     "{\"address\":\"198.18.0.10\",\"cells\":{\"ARP "
     "MAC\":\"0A:1B:2C:3D:4E:10\",\"SysDescr\":\"\\ud83d\\ude00\"},\"values\":{},\"change\":\"\"},"
     "\n"
     "{\"address\":\"198.18.0.11\",\"cells\":{\"ARP "
     "MAC\":\"0A:1B:2C:3D:4E:11\",\"SysDescr\":\"x\"},\"values\":{},\"change\":\"gone\"},\n"
     "{\"address\":\"198.18.0.20\",\"cells\":{\"ARP "
     "MAC\":\"0A:1B:2C:3D:4E:20\",\"SysDescr\":\"caf\\u00e9 "
     "\\\"x\\\"\"},\"values\":{},\"change\":\"new\"}\n"
     "],\n\"scan\":{\"started\":\"2026-12-12T10:00:00Z\",\"columns\":[\"ARP MAC\",\"SysDescr\"],"
     "\"compared\":{\"file\":\"a.json\",\"new\":1,\"gone\":1,\"changed\":0,\"moved\":0}}}\n",
     ""},
    {"json_cut_short", kJson.substr(0, kJson.size() / 2), "ends early"},
    {"json_lines_without_record", "{\"address\":\"198.18.0.10\",\"cells\":{},\"values\":{}}\n",
     "no closing {\"scan\": ...} line"},
    {"json_without_rows", "{\"scan\":{}\n}", "not a scan written by scanhost"},
    {"json_cell_not_text",
     "{\"rows\":[{\"address\":\"198.18.0.10\",\"cells\":{\"A\":1}}],\"scan\":{}}", "is not a text"},
    {"json_nested_too_deeply", Nested(100), "nested deeper than 16 levels"},
    {"json_lone_surrogate", "{\"rows\":[],\"scan\":{\"started\":\"\\udc00\"}}",
     "the JSON is not JSON at byte"},
    {"json_control_byte", "{\"rows\":[],\"scan\":{\"started\":\"a\x01\"}}",
     "the JSON is not JSON at byte"},
    {"address_not_one", "address,A\r\n198.18.0.0/30,x\r\n", "is not an IPv4 address"},
    {"address_leading_zero", "address,A\r\n198.18.0.010,x\r\n", "is not an IPv4 address"},
    {"address_twice", "address,A\r\n198.18.0.1,x\r\n198.18.0.1,y\r\n",
     "198.18.0.1 is listed twice"},
    {"csv_fields_missing", "address,A,B\r\n198.18.0.1,x\r\n", "has 2 fields, its header 3"},
    {"csv_cut_short", "address,A\r\n198.18.0.1,\"x", "ends inside a quoted field"},
    {"csv_last_line_cut", "address,A\r\n198.18.0.1,x", "no line end"},
    {"plain_text", "198.18.0.1 up\n", "not a scan written by scanhost"},
    {"empty", " \n", "empty"},
};

class ReadOldScanTable : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadOldScanTable, EachFormatOrAReason) {
  const ReadCase& row = GetParam();
  OldScan scan;
  std::string problem;
  const bool read = ParseOldScan(row.bytes, &scan, &problem);
  if (!row.problem.empty()) {
    EXPECT_FALSE(read);
    EXPECT_NE(problem.find(row.problem), std::string::npos) << problem;
    return;
  }
  ASSERT_TRUE(read) << problem;
  EXPECT_EQ(scan.columns, (Texts{"ARP MAC", "SysDescr"}));
  ASSERT_EQ(scan.rows.size(), 2u);
  EXPECT_EQ(scan.rows[0].first, kHere);
  EXPECT_EQ(scan.rows[0].second, (Texts{"0A:1B:2C:3D:4E:10", "\xF0\x9F\x98\x80"}));
  EXPECT_EQ(scan.rows[1].first, kThere);
  EXPECT_EQ(scan.rows[1].second, (Texts{"0A:1B:2C:3D:4E:20", "caf\xC3\xA9 \"x\""}));
  if (row.name != "csv" && row.name != "compared_csv") {
    EXPECT_EQ(scan.started, "2026-12-12T10:00:00Z");
  }
}

INSTANTIATE_TEST_SUITE_P(Files, ReadOldScanTable, ::testing::ValuesIn(kReads), CaseName());

TEST(ReadOldScan, NamesTheFileItCannotRead) {
  OldScan scan;
  std::string error;
  EXPECT_FALSE(ReadOldScan("/nonexistent/scan.json", &scan, &error));
  EXPECT_EQ(error, "--compare /nonexistent/scan.json: cannot read: No such file or directory");
}

// Writes what it is given, as "198.18.0.10 gone" lines.
class MarkLog : public RowWriter {
 public:
  void Begin(const std::vector<std::string>&, const ScanRecord&) override {}
  void MarkedRow(uint32_t address, const std::vector<std::string>& texts,
                 const RowChange& change) override {
    log += FormatAddress(address) + " " + MarkText(change.mark) + " " + texts[0] + "\n";
  }
  void End(const ScanRecord&) override {}
  std::string log;
};

TEST(ScanComparison, GoneRowsInAddressOrderWithinTheTargets) {
  OldScan old;
  old.columns = {"SysDescr"};
  for (const uint32_t last : {1u, 3u, 5u, 9u, 30u})
    old.rows.push_back({0xC6120000 + last, {"was"}});
  AddressSet targets;
  targets.Add({0xC6120001, 0xC6120010});  // .30 lies outside: not scanned, not gone
  ScanComparison comparison(old, "old.csv", {"SysDescr"}, targets, nullptr);
  MarkLog writer;
  comparison.Row(0xC6120003, {"was"}, true, writer);
  comparison.Row(0xC6120004, {"is"}, true, writer);
  comparison.Row(0xC6120009, {""}, false, writer);
  comparison.Finish(writer);
  EXPECT_EQ(writer.log,
            "198.18.0.1 gone was\n198.18.0.3  was\n198.18.0.4 new is\n198.18.0.5 gone was\n"
            "198.18.0.9 gone was\n");
  EXPECT_EQ(comparison.Tally().Counts(), "1 new, 3 gone, 0 changed, 0 moved");
  EXPECT_TRUE(comparison.Tally().Differs());
}

// An earlier file's cells are data: a gone row writes typed values only for
// cells of the exact form scanhost writes, so its JSON reads back.
TEST(ScanComparison, GoneRowsTypeOnlyCellsOfTheWrittenForm) {
  OldScan old;
  std::string problem;
  ASSERT_TRUE(
      ParseOldScan("address,Ping,SystimeUp\r\n"
                   "198.18.0.1,0012 ms,-1 days 00:00:00\r\n"
                   "198.18.0.2," +
                       std::string(65, '9') +
                       " ms,  014 days 00:00:00\r\n"
                       "198.18.0.3,12 ms,  14 days 06:56:07\r\n",
                   &old, &problem))
      << problem;
  AddressSet targets;
  targets.Add({0xC6120001, 0xC6120003});
  ScanComparison comparison(old, "old.csv", old.columns, targets, nullptr);
  std::ostringstream out;
  const auto writer = MakeJsonWriter(out, true);
  ScanRecord run;
  run.compared.file = "old.csv";
  writer->Begin(old.columns, run);
  comparison.Finish(*writer);
  std::istringstream lines(out.str());
  std::vector<std::string> values;
  for (std::string line; std::getline(lines, line);) {
    const nlohmann::json row = nlohmann::json::parse(line);
    ASSERT_TRUE(row.contains("values")) << line;
    std::string names;
    for (const auto& member : row["values"].items())
      names += member.key() + "=" + member.value().dump() + " ";
    values.push_back(names);
  }
  // The round trip was that scan's: a gone row has none.
  EXPECT_EQ(values, (Texts{"", "", "uptime_seconds=1234567 "}));
}

// Whether a host is there: discovery says (up, down) or, under -Pn, the
// compared cells do. Each case: the earlier rows, the rows now (null texts:
// no row came), what the comparison writes and counts.
struct PresenceCase {
  std::string name;
  bool discovery;            // false: -Pn
  std::vector<uint32_t> up;  // found up by discovery
  Texts oldColumns;
  std::vector<std::pair<uint32_t, Texts>> before;
  std::vector<AddressInterval> unfinished;  // the earlier scan never finished these
  Texts columns;
  std::vector<std::pair<uint32_t, Texts>> now;
  std::string log;
  std::string counts;
};

const uint32_t kTen = 0xC612000A, kTwenty = 0xC6120014, kForty = 0xC6120028;
const Texts kMacDescr{"ARP MAC", "SysDescr"};

const PresenceCase kPresence[] = {
    {"agent_silent_on_an_up_host",
     true,
     {kTen},
     kMacDescr,
     {{kTen, {"0A:00:00:00:00:10", "router"}}},
     {},
     kMacDescr,
     {{kTen, {"0A:00:00:00:00:10", "TimeOut"}}},
     "198.18.0.10 changed 0A:00:00:00:00:10\n",
     "0 new, 0 gone, 1 changed, 0 moved"},
    {"host_found_down",
     true,
     {},
     kMacDescr,
     {{kTen, {"0A:00:00:00:00:10", "router"}}},
     {},
     kMacDescr,
     {},
     "198.18.0.10 gone 0A:00:00:00:00:10\n",
     "0 new, 1 gone, 0 changed, 0 moved"},
    {"silent_under_pn",
     false,
     {},
     kMacDescr,
     {{kTen, {"", "router"}}},
     {},
     kMacDescr,
     {{kTen, {"", "TimeOut"}}},
     "198.18.0.10 gone \n",
     "0 new, 1 gone, 0 changed, 0 moved"},
    {"two_addresses_one_interface",
     true,
     {kTen, kForty},
     kMacDescr,
     {{kTen, {"0A:00:00:00:00:10", "r"}}, {kForty, {"0A:00:00:00:00:10", "r"}}},
     {},
     kMacDescr,
     {{kTen, {"0A:00:00:00:00:10", "r"}}, {kForty, {"0A:00:00:00:00:10", "r"}}},
     "198.18.0.10  0A:00:00:00:00:10\n198.18.0.40  0A:00:00:00:00:10\n",
     "0 new, 0 gone, 0 changed, 0 moved"},
    {"moved_up_counted_once",
     false,
     {},
     kMacDescr,
     {{kTen, {"0A:00:00:00:00:10", "r"}}},
     {},
     kMacDescr,
     {{kTwenty, {"0A:00:00:00:00:10", "r"}}},
     "198.18.0.10 gone 0A:00:00:00:00:10\n198.18.0.20 moved 0A:00:00:00:00:10\n",
     "0 new, 0 gone, 0 changed, 1 moved"},
    {"moved_down_known_from_discovery",
     true,
     {kTen},
     kMacDescr,
     {{kTwenty, {"0A:00:00:00:00:10", "r"}}},
     {},
     kMacDescr,
     {{kTen, {"0A:00:00:00:00:10", "r"}}},
     "198.18.0.10 moved 0A:00:00:00:00:10\n",
     "0 new, 0 gone, 0 changed, 1 moved"},
    {"no_column_in_common",
     false,
     {},
     {"ARP MAC", "SysName"},
     {{kTwenty, {"0A:00:00:00:00:20", "a"}}},
     {},
     {"SysDescr"},
     {{kTen, {"x"}}},
     "198.18.0.10  x\n",
     "0 new, 0 gone, 0 changed, 0 moved"},
    {"unfinished_before_is_not_judged",
     false,
     {},
     kMacDescr,
     {},
     {{kTen, kTwenty}},
     kMacDescr,
     {{kTen, {"0A:00:00:00:00:10", "r"}}},
     "198.18.0.10  0A:00:00:00:00:10\n",
     "0 new, 0 gone, 0 changed, 0 moved"},
};

class PresenceTable : public ::testing::TestWithParam<PresenceCase> {};

TEST_P(PresenceTable, MarksAndCounts) {
  const PresenceCase& row = GetParam();
  OldScan old;
  old.columns = row.oldColumns;
  old.rows = row.before;
  old.unfinished = row.unfinished;
  DiscoveryResult found;
  for (const uint32_t address : row.up) found.up.Add({address, address});
  AddressSet targets;
  targets.Add({0xC6120001, 0xC6120030});
  ScanComparison comparison(old, "old.json", row.columns, targets,
                            row.discovery ? &found : nullptr);
  MarkLog writer;
  for (const auto& each : row.now) comparison.Row(each.first, each.second, true, writer);
  comparison.Finish(writer);
  EXPECT_EQ(writer.log, row.log);
  EXPECT_EQ(comparison.Tally().Counts(), row.counts);
}

INSTANTIATE_TEST_SUITE_P(Hosts, PresenceTable, ::testing::ValuesIn(kPresence), CaseName());

TEST(ScanComparison, NamesTheColumnsNotComparedEscaped) {
  OldScan old;
  old.columns = {"ARP MAC", "Sys\x1b[2JName"};
  AddressSet targets;
  ScanComparison comparison(old, "old.json", {"SysDescr", "ARP MAC"}, targets, nullptr);
  EXPECT_EQ(comparison.ColumnNote(),
            "SysDescr not in old.json; Sys\\x1b[2JName only in old.json: not compared");
}

// A gone row says when it was last seen, not a round trip.
TEST(ScanComparison, GoneRowsSayWhenLastSeen) {
  OldScan old;
  old.columns = {"Ping", "SysDescr"};
  old.started = "2026-12-12T10:00:00Z";
  old.rows = {{kTen, {"<1 ms", "router"}}};
  AddressSet targets;
  targets.Add({kTen, kTen});
  DiscoveryResult found;
  ScanComparison comparison(old, "old.json", old.columns, targets, &found);
  struct Last : MarkLog {
    void MarkedRow(uint32_t, const std::vector<std::string>& texts,
                   const RowChange& change) override {
      log += "[" + texts[0] + "] " + ChangeLabel(change);
    }
  } writer;
  comparison.Finish(writer);
  EXPECT_EQ(writer.log, "[] gone, last seen 2026-12-12T10:00:00Z");
}

// Rows gathered from several scans: a column a row's own scan lacked is not
// compared, and a gone row says its own time.
TEST(ScanComparison, RowsOfSeveralScansKeepTheirColumnsAndTimes) {
  OldScan old;
  old.columns = {"SysDescr", "SysName"};
  old.started = "2026-12-12T10:00:00Z";
  old.rows = {{kTen, {"router", ""}}, {kTwenty, {"switch", "core"}}};
  old.known = {{true, false}, {true, true}};
  old.seen = {"2026-12-01T08:00:00Z", "2026-12-02T09:00:00Z"};
  AddressSet targets;
  targets.Add({kTen, kTwenty});
  DiscoveryResult found;
  found.up.Add({kTen, kTen});
  ScanComparison comparison(old, "last", old.columns, targets, &found);
  struct Last : MarkLog {
    void MarkedRow(uint32_t, const std::vector<std::string>& texts,
                   const RowChange& change) override {
      log += "[" + texts[0] + "] " + MarkText(change.mark) + " " + ChangeLabel(change) + "\n";
    }
  } writer;
  comparison.Row(kTen, {"router", "edge"}, true, writer);
  comparison.Finish(writer);
  EXPECT_EQ(writer.log, "[router]  \n[switch] gone gone, last seen 2026-12-02T09:00:00Z\n");
  EXPECT_EQ(comparison.Tally().Counts(), "0 new, 1 gone, 0 changed, 0 moved");
}

}  // namespace
