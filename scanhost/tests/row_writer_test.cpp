// The writers as the program drives them: a terminal sees escaped text in
// every format, a file the exact bytes; the table fits a line width.
#include <gtest/gtest.h>

#include "tests/support/case_name.h"

#include <sstream>
#include <string>
#include <vector>

#include "scanhost/row_writer.h"

namespace {

// What an agent may send to take over a terminal: a title change (OSC ... BEL),
// a screen clear, and the one-byte CSI.
const std::string kHostile = "x\x1b]0;owned\x07\x1b[2J\x9b" "31m=end";

std::string Write(OutputFormat format, const WriterSettings& settings,
                  const std::vector<std::string>& columns,
                  const std::vector<std::vector<std::string>>& rows) {
  std::ostringstream out;
  const auto writer = MakeRowWriter(format, out, settings);
  writer->Begin(columns);
  uint32_t address = 0xC612000A;
  for (const auto& texts : rows) writer->Row(address++, texts);
  writer->End();
  return out.str();
}

struct TerminalCase {
  std::string name;
  OutputFormat format;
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
    {"csv_to_file_keeps_bytes", OutputFormat::Csv, false,
     "address,SysDescr\r\n198.18.0.10,\"" + kHostile + "\"\r\n"},
    {"csv_to_terminal_escapes", OutputFormat::Csv, true,
     "address,SysDescr\r\n198.18.0.10,x\\x1b]0;owned\\x07\\x1b[2J\\x9b31m=end\r\n"},
    {"jsonl_either_way", OutputFormat::Jsonl, false,
     "{\"address\":\"198.18.0.10\",\"SysDescr\":\"x\\u001b]0;owned\\u0007\\u001b[2J\\u009b31m=end\"}\n"},
    {"jsonl_to_terminal", OutputFormat::Jsonl, true,
     "{\"address\":\"198.18.0.10\",\"SysDescr\":\"x\\u001b]0;owned\\u0007\\u001b[2J\\u009b31m=end\"}\n"},
    {"table_to_file_escapes_too", OutputFormat::Table, false,
     "Address      SysDescr\n198.18.0.10  x\\x1b]0;owned\\x07\\x1b[2J\\x9b31m=end\n"},
};

INSTANTIATE_TEST_SUITE_P(Formats, TerminalTable, ::testing::ValuesIn(kTerminalCases),
                         CaseName());

TEST(CsvWriter, SafeModeDisarmsFormulas) {
  WriterSettings settings;
  settings.csvSafe = true;
  EXPECT_EQ(Write(OutputFormat::Csv, settings, {"=Col"},
                  {{"=HYPERLINK(\"http://x\")"}, {"-1"}, {"@SUM(A1)"}, {"a=b"}, {""}}),
            "address,'=Col\r\n198.18.0.10,\"'=HYPERLINK(\"\"http://x\"\")\"\r\n198.18.0.11,'-1\r\n"
            "198.18.0.12,'@SUM(A1)\r\n198.18.0.13,a=b\r\n198.18.0.14,\r\n");
  settings.csvSafe = false;
  EXPECT_EQ(Write(OutputFormat::Csv, settings, {"C"}, {{"-1"}}),
            "address,C\r\n198.18.0.10,-1\r\n");
}

TEST(JsonWriter, JsonLinesHasOneObjectPerLineAndNoArray) {
  EXPECT_EQ(Write(OutputFormat::Jsonl, {}, {"A", "B"}, {{"1", ""}, {"", "2"}}),
            "{\"address\":\"198.18.0.10\",\"A\":\"1\",\"B\":\"\"}\n"
            "{\"address\":\"198.18.0.11\",\"A\":\"\",\"B\":\"2\"}\n");
  EXPECT_EQ(Write(OutputFormat::Jsonl, {}, {"A"}, {}), "");
}

TEST(TableWriter, FitsTheLineWidthByCuttingTheWidestColumn) {
  WriterSettings settings;
  settings.lineWidth = 50;
  const std::string description(60, 'd');
  EXPECT_EQ(Write(OutputFormat::Table, settings, {"ARP MAC", "SysDescr"},
                  {{"0A:1B:2C:3D:4E:10", description}}),
            "Address      ARP MAC            SysDescr\n"
            "198.18.0.10  0A:1B:2C:3D:4E:10  " + std::string(15, 'd') + "...\n");
}

TEST(TableWriter, CutsNothingWithoutALimit) {
  const std::string description(300, 'd');
  EXPECT_EQ(Write(OutputFormat::Table, {}, {"SysDescr"}, {{description}}),
            "Address      SysDescr\n198.18.0.10  " + description + "\n");
}

}  // namespace
