// The writers as the program drives them: a terminal sees escaped text in
// every format, a file the exact bytes; the table fits a line width.
#include <gtest/gtest.h>

#include "tests/support/case_name.h"

#include <sstream>
#include <string>
#include <vector>

#include "scanhost/output/output_formats.h"

namespace {

// What an agent may send to take over a terminal: a title change (OSC ... BEL),
// a screen clear, and the one-byte CSI.
const std::string kHostile =
    "x\x1b]0;owned\x07\x1b[2J\x9b"
    "31m=end";

std::string Write(const std::string& format, const WriterSettings& settings,
                  const std::vector<std::string>& columns,
                  const std::vector<std::vector<std::string>>& rows, const ScanRecord& run = {}) {
  std::ostringstream out;
  const auto writer = FormatNamed(format)->make(out, settings);
  writer->Begin(columns, run);
  uint32_t address = 0xC612000A;
  for (const auto& texts : rows) writer->Row(address++, texts);
  writer->End(run);
  return out.str();
}

// A run of scanhost 1.0.0 begun at 10:00:00 UTC on 2026-12-12 and
// interrupted at `finished` with `unfinished` left undone.
ScanRecord InterruptedRun(const std::string& command, const std::string& target, uint64_t addresses,
                          const std::string& finished,
                          const std::vector<AddressInterval>& unfinished) {
  ScanRecord run;
  run.version = "1.0.0";
  run.command = command;
  run.targets = {target};
  run.addresses = addresses;
  run.started = "2026-12-12T10:00:00Z";
  run.finished = finished;
  run.interrupted = true;
  run.unfinished = unfinished;
  return run;
}

// The closing line of JSON Lines for an empty record with these columns.
std::string ScanLine(const std::string& columns) {
  return "{\"scan\":{\"format\":1,\"version\":\"\",\"command\":\"\",\"started\":\"\","
         "\"finished\":\"\",\"targets\":[],\"addresses\":0,\"columns\":" +
         columns + ",\"interrupted\":false}}\n";
}

struct TerminalCase {
  std::string name;
  std::string format;
  bool terminal;
  std::string expected;
};

class TerminalTable : public ::testing::TestWithParam<TerminalCase> {};

TEST_P(TerminalTable, ControlBytesReachNoTerminal) {
  const TerminalCase& row = GetParam();
  WriterSettings settings;
  settings.terminal = row.terminal;
  EXPECT_EQ(Write(row.format, settings, {"SysDescr"}, {{kHostile}}), row.expected);
}

const TerminalCase kTerminalCases[] = {
    {"csv_to_file_keeps_bytes", "csv", false,
     "address,SysDescr\r\n198.18.0.10,\"" + kHostile + "\"\r\n"},
    {"csv_to_terminal_escapes", "csv", true,
     "address,SysDescr\r\n198.18.0.10,x\\x1b]0;owned\\x07\\x1b[2J\\x9b31m=end\r\n"},
    {"jsonl_either_way", "jsonl", false,
     "{\"address\":\"198.18.0.10\",\"cells\":{\"SysDescr\":\"x\\u001b]0;owned\\u0007\\u001b["
     "2J\\u009b31m=end\"},\"values\":{}}\n" +
         ScanLine("[\"SysDescr\"]")},
    {"jsonl_to_terminal", "jsonl", true,
     "{\"address\":\"198.18.0.10\",\"cells\":{\"SysDescr\":\"x\\u001b]0;owned\\u0007\\u001b["
     "2J\\u009b31m=end\"},\"values\":{}}\n" +
         ScanLine("[\"SysDescr\"]")},
    {"table_to_file_escapes_too", "table", false,
     "Address      SysDescr\n198.18.0.10  x\\x1b]0;owned\\x07\\x1b[2J\\x9b31m=end\n"},
};

INSTANTIATE_TEST_SUITE_P(Formats, TerminalTable, ::testing::ValuesIn(kTerminalCases), CaseName());

// A right-to-left override and a line separator from an agent: shown as
// escapes wherever a terminal or a page may show them; a CSV file keeps them.
TEST(Writers, CharactersThatMoveTextShownAsEscapes) {
  const std::string text = "invoice\xe2\x80\xaetxt.exe\xe2\x80\xa8x";
  const std::string shown = "invoice\\u202etxt.exe\\u2028x";
  const struct {
    const char* format;
    bool terminal;
    bool kept;  // the exact bytes, not the escapes
  } kCases[] = {{"table", false, false}, {"table", true, false},  {"csv", true, false},
                {"csv", false, true},    {"jsonl", false, false}, {"html", false, false}};
  for (const auto& row : kCases) {
    WriterSettings settings;
    settings.terminal = row.terminal;
    const std::string out = Write(row.format, settings, {"SysDescr"}, {{text}});
    EXPECT_NE(out.find(row.kept ? text : shown), std::string::npos)
        << row.format << ' ' << row.terminal << '\n'
        << out;
    if (!row.kept) {
      EXPECT_EQ(out.find("\xe2\x80\xae"), std::string::npos) << row.format;
    }
  }
}

TEST(CsvWriter, SafeModeDisarmsFormulas) {
  WriterSettings settings;
  settings.csvSafe = true;
  EXPECT_EQ(Write("csv", settings, {"=Col"},
                  {{"=HYPERLINK(\"http://x\")"}, {"-1"}, {"@SUM(A1)"}, {"a=b"}, {""}}),
            "address,'=Col\r\n198.18.0.10,\"'=HYPERLINK(\"\"http://x\"\")\"\r\n198.18.0.11,'-1\r\n"
            "198.18.0.12,'@SUM(A1)\r\n198.18.0.13,a=b\r\n198.18.0.14,\r\n");
  settings.csvSafe = false;
  EXPECT_EQ(Write("csv", settings, {"C"}, {{"-1"}}), "address,C\r\n198.18.0.10,-1\r\n");
}

TEST(JsonWriter, JsonLinesHasOneObjectPerLineThenTheScan) {
  EXPECT_EQ(Write("jsonl", {}, {"A", "B"}, {{"1", ""}, {"", "2"}}),
            "{\"address\":\"198.18.0.10\",\"cells\":{\"A\":\"1\",\"B\":\"\"},\"values\":{}}\n"
            "{\"address\":\"198.18.0.11\",\"cells\":{\"A\":\"\",\"B\":\"2\"},\"values\":{}}\n" +
                ScanLine("[\"A\",\"B\"]"));
  EXPECT_EQ(Write("jsonl", {}, {"A"}, {}), ScanLine("[\"A\"]"));
}

TEST(JsonWriter, OneObjectWithTheRowsThenWhatTheRunWas) {
  // The addresses left, as targets name them.
  const ScanRecord run =
      InterruptedRun("scanhost -f json 198.18.0.10", "198.18.0.10-20", 11, "2026-12-12T10:00:10Z",
                     {{0xC612000B, 0xC612000B}, {0xC612000D, 0xC6120014}});
  EXPECT_EQ(
      Write("json", {}, {"SysDescr"}, {{"x"}}, run),
      "{\"rows\":[\n{\"address\":\"198.18.0.10\",\"cells\":{\"SysDescr\":\"x\"},\"values\":{}}\n],"
      "\n"
      "\"scan\":{\"format\":1,\"version\":\"1.0.0\",\"command\":\"scanhost -f json 198.18.0.10\","
      "\"started\":\"2026-12-12T10:00:00Z\",\"finished\":\"2026-12-12T10:00:10Z\","
      "\"targets\":[\"198.18.0.10-20\"],\"addresses\":11,\"columns\":[\"SysDescr\"],"
      "\"interrupted\":true,\"unfinished\":[\"198.18.0.11\",\"198.18.0.13-198.18.0.20\"]}}\n");
}

// Typed values from the known columns' texts; texts not of the column's form
// and cells that did not answer give none.
struct ValueCase {
  std::string name;
  std::string column;
  std::string text;
  std::string values;
};

const ValueCase kValues[] = {
    {"uptime", "SystimeUp", "  14 days 06:56:07", "\"uptime_seconds\":1234567"},
    {"uptime_zero", "SystimeUp", "   0 days 00:00:00", "\"uptime_seconds\":0"},
    {"uptime_most_days", "SystimeUp", " 497 days 02:27:52", "\"uptime_seconds\":42949672"},
    {"uptime_timeout", "SystimeUp", "TimeOut", ""},
    {"uptime_garbled", "SystimeUp", "14 days 26:00:00", ""},
    {"uptime_negative_days", "SystimeUp", "-1 days 00:00:00", ""},
    {"uptime_past_time_ticks", "SystimeUp", " 497 days 02:27:53", ""},
    {"uptime_five_digit_days", "SystimeUp", "10000 days 00:00:00", ""},
    {"uptime_days_leading_zero", "SystimeUp", "  014 days 06:56:07", ""},
    {"uptime_days_not_aligned", "SystimeUp", "14   days 06:56:07", ""},
    {"uptime_one_digit_hour", "SystimeUp", "  14 days 6:56:07 ", ""},
    {"uptime_signed_minutes", "SystimeUp", "  14 days 06:+5:07", ""},
    {"uptime_trailing", "SystimeUp", "  14 days 06:56:07x", ""},
    {"uptime_leading_blank", "SystimeUp", "   14 days 06:56:07", ""},
    {"aliases", "Aliases", "<alpha.lab.test><beta.lab.test>",
     "\"aliases\":[\"alpha.lab.test\",\"beta.lab.test\"]"},
    {"one_alias", "Aliases", "<alpha>", "\"aliases\":[\"alpha\"]"},
    {"alias_cut_short", "Aliases", "<alpha><be", "\"aliases\":[\"alpha\",\"be\"]"},
    {"alias_with_a_quote", "Aliases", "<a\"b>", "\"aliases\":[\"a\\\"b\"]"},
    {"mac", "ARP MAC", "0A:1B:2C:3D:4E:5F", "\"mac\":\"0A:1B:2C:3D:4E:5F\""},
    {"mac_not_hex", "ARP MAC", "0A:1B:2C:3D:4E:5G", ""},
    {"ping", "Ping", "12 ms", "\"ping_ms\":12"},
    {"ping_below_a_millisecond", "Ping", "<1 ms", "\"ping_ms\":0"},
    {"ping_garbled", "Ping", "1.2.3 ms", ""},
    {"ping_most_digits", "Ping", "4294967 ms", "\"ping_ms\":4294967"},
    {"ping_leading_zeros", "Ping", "0012 ms", ""},
    {"ping_zero", "Ping", "0 ms", ""},
    {"ping_too_many_digits", "Ping", std::string(65, '9') + " ms", ""},
    {"ping_eleven_digits", "Ping", "12345678901 ms", ""},
    {"ping_signed", "Ping", "-5 ms", ""},
    {"ping_plus", "Ping", "+5 ms", ""},
    {"ping_no_digits", "Ping", " ms", ""},
    {"ping_two_blanks", "Ping", "12  ms", ""},
    {"ping_unit_only", "Ping", "ms", ""},
    {"free_text_has_none", "SysDescr", "Linux 6.1", ""},
    {"unknown_column_has_none", "Mine", "42", ""},
    {"empty_is_no_answer", "SystimeUp", "", ""},
};

class ValueTable : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ValueTable, TypedValueOfTheCell) {
  const ValueCase& row = GetParam();
  const std::string line = Write("jsonl", {}, {row.column}, {{row.text}});
  const std::string values = "\"values\":{" + row.values + "}}\n";
  EXPECT_NE(line.find(values), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(Columns, ValueTable, ::testing::ValuesIn(kValues), CaseName());

TEST(HtmlWriter, SaysWhatTheRunWasAndMarksAnInterruptedScan) {
  ScanRecord run = InterruptedRun("scanhost -o 'a<b>.html' 198.18.0.0/30", "198.18.0.0/30", 4,
                                  "2026-12-12T10:00:03Z", {{0xC612000C, 0xC612000D}});
  run.startedAt = 1797069600;  // the same as `started`
  run.seconds = 3.2;
  run.answered = 1;
  const std::string page =
      Write("html", {}, {"SystimeUp", "SysDescr"}, {{"  14 days 06:56:07", "x"}}, run);
  for (const std::string& piece : std::vector<std::string>{
           // In the local time zone, whichever it is.
           "<dt>Started</dt><dd>2026-12-1",
           // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one piece, split to fit the width
           "<dt>Command</dt><dd class=\"command\">scanhost -o &#39;a&lt;b&gt;.html&#39; "
           "198.18.0.0/30</dd>",
           "<title>scanhost report</title>", "<h1>scanhost report</h1>",
           "<li class=\"stat\" data-stat=\"addresses\"><b>4</b>",
           "<li class=\"stat\" data-stat=\"answered\"><b>1</b>",
           "<li class=\"stat\" data-stat=\"listed\"><b>1</b>", "The scan took 3.2 s.",
           "<dt>Version</dt><dd>scanhost 1.0.0</dd>", "<dt>Targets</dt><dd>198.18.0.0/30</dd>",
           "<td>  14 days 06:56:07</td><td class=\"free\" tabindex=\"0\">x</td>",
           // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): long pieces split to fit the width
           "<p class=\"outcome interrupted\">The scan was interrupted at 2026-12-12T10:00:03Z: 2 "
           "of 4 "
           "addresses were not scanned",
           "<script type=\"application/json\" "
           "id=\"unfinished\">[[3323068428,3323068429]]</script>"})
    EXPECT_NE(page.find(piece), std::string::npos) << piece;
}

// The page names the program, not the path it was run from, and its
// heading is the one --title gives, as text.
TEST(HtmlWriter, CommandByTheProgramsNameAndTheGivenTitle) {
  const struct {
    const char* command;
    const char* shown;
  } kCommands[] = {
      {"scanhost -o r.html 198.18.0.0/30", "scanhost -o r.html 198.18.0.0/30"},
      {"/work/build/scanhost/scanhost -q 198.18.0.1", "scanhost -q 198.18.0.1"},
      {"'/opt/my tools/scanhost' --community **** 198.18.0.1",
       "scanhost --community **** 198.18.0.1"},
      {"'/opt/my tools/scan it' -q 198.18.0.1", "&#39;scan it&#39; -q 198.18.0.1"},
      {"./scanhost", "scanhost"},
  };
  for (const auto& row : kCommands) {
    ScanRecord run;
    run.command = row.command;
    run.title = "<b>Lab</b> & \"ops\" \xe2\x80\xae";
    const std::string page = Write("html", {}, {"SysDescr"}, {{"x"}}, run);
    EXPECT_NE(page.find(std::string("<dd class=\"command\">") + row.shown + "</dd>"),
              std::string::npos)
        << row.command;
    EXPECT_NE(page.find("<h1>&lt;b&gt;Lab&lt;/b&gt; &amp; &quot;ops&quot; \\u202e</h1>"),
              std::string::npos);
  }
}

// At each width: the sought columns (Name, ARP MAC, SysDescr) stay first,
// SysDescr gets a readable width before the others join, then Aliases and
// SystimeUp where they fit; MACs and uptimes are never cut.
struct FitCase {
  std::string name;
  size_t lineWidth;
  std::string table;
  std::string notice;
};

const std::string kDescription = "Linux lab-host 6.1.0-13-amd64 #1 SMP PREEMPT_DYNAMIC Debian";

const FitCase kFitCases[] = {
    {"wide_enough", 160,
     "Address      Name            ARP MAC            Aliases  SysDescr                            "
     "                         SystimeUp\n"
     "198.18.0.10  host.lab.test   0A:1B:2C:3D:4E:10  <alpha>  " +
         kDescription +
         "    14 days 06:56:07\n"
         "198.18.0.11  other.lab.test  0A:1B:2C:3D:4E:11           " +
         kDescription + "     3 days 01:00:00\n",
     ""},
    {"description_before_uptime", 100,
     "Address      Name            ARP MAC            Aliases  SysDescr\n"
     "198.18.0.10  host.lab.test   0A:1B:2C:3D:4E:10  <alpha>  Linux lab-host 6.1.0-13-amd64 #1 "
     "SMP PRE...\n"
     "198.18.0.11  other.lab.test  0A:1B:2C:3D:4E:11           Linux lab-host 6.1.0-13-amd64 #1 "
     "SMP PRE...\n",
     "left out SystimeUp to fit 100 columns (see all: -o FILE.csv)"},
    {"sought_columns_stay", 80,
     "Address      Name            ARP MAC            SysDescr\n"
     "198.18.0.10  host.lab.test   0A:1B:2C:3D:4E:10  Linux lab-host 6.1.0-13-amd64...\n"
     "198.18.0.11  other.lab.test  0A:1B:2C:3D:4E:11  Linux lab-host 6.1.0-13-amd64...\n",
     "left out Aliases, SystimeUp to fit 80 columns (see all: -o FILE.csv)"},
    // The MAC does not fit beside the name; the description still does.
    {"what_fits_joins", 40,
     "Address      Name            SysDescr\n198.18.0.10  host.lab.test   Linux la...\n"
     "198.18.0.11  other.lab.test  Linux la...\n",
     "left out ARP MAC and 2 more to fit 40 columns"},
};

class TableFitTable : public ::testing::TestWithParam<FitCase> {};

TEST_P(TableFitTable, CutsFreeTextOnlyAndSaysWhatIsLeftOut) {
  const FitCase& row = GetParam();
  WriterSettings settings;
  settings.lineWidth = row.lineWidth;
  std::string notices;
  settings.notice = [&](const std::string& notice) { notices += notice + "\n"; };
  EXPECT_EQ(
      Write("table", settings, {"Name", "ARP MAC", "Aliases", "SysDescr", "SystimeUp"},
            {{"host.lab.test", "0A:1B:2C:3D:4E:10", "<alpha>", kDescription, "  14 days 06:56:07"},
             {"other.lab.test", "0A:1B:2C:3D:4E:11", "", kDescription, "   3 days 01:00:00"}}),
      row.table);
  if (row.notice.empty())
    EXPECT_EQ(notices, "");
  else
    EXPECT_EQ(notices.rfind(row.notice, 0), 0u) << notices;
}

INSTANTIATE_TEST_SUITE_P(Widths, TableFitTable, ::testing::ValuesIn(kFitCases), CaseName());

TEST(TableWriter, FitsTheLineWidthByCuttingTheWidestColumn) {
  WriterSettings settings;
  settings.lineWidth = 50;
  const std::string description(60, 'd');
  EXPECT_EQ(Write("table", settings, {"ARP MAC", "SysDescr"}, {{"0A:1B:2C:3D:4E:10", description}}),
            "Address      ARP MAC            SysDescr\n"
            "198.18.0.10  0A:1B:2C:3D:4E:10  " +
                std::string(15, 'd') + "...\n");
}

TEST(TableWriter, CutsNothingWithoutALimit) {
  const std::string description(300, 'd');
  EXPECT_EQ(Write("table", {}, {"SysDescr"}, {{description}}),
            "Address      SysDescr\n198.18.0.10  " + description + "\n");
}

}  // namespace

namespace {

// At 80 columns under --compare: the column of a changed cell stays, even
// one the table would leave out first (SystimeUp after Vendor).
TEST(TableWriter, AChangedCellsColumnIsNeverLeftOut) {
  WriterSettings settings;
  settings.lineWidth = 80;
  std::string notices;
  settings.notice = [&](const std::string& notice) { notices += notice + "\n"; };
  std::ostringstream out;
  const auto writer = MakeTableWriter(out, settings);
  ScanRecord run;
  run.compared.file = "old.json";
  const std::vector<std::string> columns{"ARP MAC", "Vendor", "SysDescr", "SystimeUp"};
  writer->Begin(columns, run);
  RowChange change;
  change.mark = RowMark::Changed;
  change.changed = {3};
  change.old = {"", "", "", "  14 days 06:56:07"};
  writer->MarkedRow(0xC612000A,
                    {"0A:1B:2C:3D:4E:10", "Cisco Systems, Inc", kDescription, "   0 days 00:00:09"},
                    change);
  writer->End(run);
  const std::string header = out.str().substr(0, out.str().find('\n'));
  EXPECT_NE(header.find("SystimeUp"), std::string::npos) << out.str();
  EXPECT_EQ(notices.find("SystimeUp"), std::string::npos) << notices;
}

}  // namespace
