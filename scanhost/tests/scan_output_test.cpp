// What a person at a terminal and a script reading the output get from
// scanhost: the table at 80 and 120 columns with fixed-width cells whole,
// the JSON shape checked against its schema (also after Ctrl-C), the
// closing line, -o chosen by extension, and -n without name lookups.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "scanhost/tests/scanhost_process.h"
#include "scanhost/tests/silent_link.h"
#include "scanhost/tests/scanhost_terminal.h"
#include "tests/support/network_sandbox.h"
#include "tests/support/scratch_dir.h"

namespace {

std::string Module(const std::string& column) {
  return std::string(COLUMN_MODULE_DIR) + "/column_module_" + column + ".so";
}

// Every stand-in column: fixed-width ones and free text (-n would leave
// Aliases out unless named).
std::vector<std::string> AllColumns() {
  std::vector<std::string> arguments{"--columns", "Ping,ARP MAC,Aliases,SysDescr,SystimeUp,SysObjectID"};
  for (const char* column : {"ping", "mac", "aliases", "description", "uptime", "objectid"}) {
    arguments.push_back("--plugin");
    arguments.push_back(Module(column));
  }
  return arguments;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

size_t Count(const std::string& text, const std::string& piece) {
  size_t count = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
    ++count;
  return count;
}

// The checker's verdict on a JSON or JSON Lines file ("ok: N rows"), or why
// it could not run.
std::string CheckAgainstSchema(const std::string& file, const std::string& kind,
                               const std::string& end) {
  const std::string verdict = file + ".verdict";
  const std::string command = std::string("python3 ") + CHECK_SCAN_JSON + " " +
                              SCAN_OUTPUT_SCHEMA + " " + file + " " + kind + " " + end + " >" +
                              verdict + " 2>&1";
  const int status = std::system(command.c_str());
  return ReadFile(verdict) + (status == 0 ? "" : "(exit " + std::to_string(status) + ")");
}

bool SchemaCheckerReady() {
  return std::system("python3 -c 'import jsonschema' >/dev/null 2>&1") == 0;
}

struct WidthCase {
  unsigned short columns;
  std::string leftOut;  // the notice's list, or "" when everything fits
};

class TerminalWidth : public ::testing::TestWithParam<WidthCase> {};

TEST_P(TerminalWidth, FixedWidthCellsStayWholeAndLeftOutColumnsAreNamed) {
  const WidthCase& row = GetParam();
  std::vector<std::string> arguments{"-n", "-q", "--all"};
  for (const std::string& each : AllColumns()) arguments.push_back(each);
  arguments.push_back("127.0.0.1-4");
  const ScanhostRun run = RunScanhostOnTerminal(arguments, row.columns);
  ASSERT_EQ(run.status, 0) << run.output;
  // The notice on standard error fits too.
  for (const std::string& line : Lines(run.output)) EXPECT_LE(line.size(), row.columns) << line;
  for (int host = 1; host <= 4; ++host) {
    const std::string address = "127.0.0." + std::to_string(host);
    const std::string mac = "0A:1B:2C:3D:4E:0" + std::to_string(host);
    size_t at = run.output.find(address + "  ");
    ASSERT_NE(at, std::string::npos) << run.output;
    const std::string line = run.output.substr(at, run.output.find('\n', at) - at);
    for (const std::string& whole :
         {mac, std::string("  14 days 06:56:07"), std::string("1.3.6.1.4.1.8072.3.2.10"),
          std::string("<1 ms")})
      EXPECT_NE(line.find(whole), std::string::npos) << whole << " in\n" << run.output;
  }
  const std::string notice = "scanhost: left out ";
  if (row.leftOut.empty()) {
    EXPECT_EQ(run.output.find(notice), std::string::npos) << run.output;
  } else {
    EXPECT_EQ(Count(run.output, notice), 1u) << run.output;
    EXPECT_NE(run.output.find(notice + row.leftOut + " to fit " + std::to_string(row.columns) +
                              " columns (see all: -o FILE.csv)\n"),
              std::string::npos)
        << run.output;
  }
}

INSTANTIATE_TEST_SUITE_P(Columns, TerminalWidth,
                         ::testing::Values(WidthCase{80, "Aliases, SysDescr"}, WidthCase{120, ""}),
                         [](const ::testing::TestParamInfo<WidthCase>& param) {
                           return "width_" + std::to_string(param.param.columns);
                         });

TEST(ScanOutput, JsonAndJsonLinesFitTheSchemaWithTypedValues) {
  if (!SchemaCheckerReady()) GTEST_SKIP() << "python3 with jsonschema is missing (tools/install-deps.sh)";
  ScratchDir dir("scan-json");
  std::vector<std::string> arguments{"-n", "-q", "--all", "-o", dir.File("scan.json"), "-o",
                                     dir.File("scan.jsonl")};
  for (const std::string& each : AllColumns()) arguments.push_back(each);
  arguments.push_back("127.0.0.1-4");
  const ScanhostRun run = RunScanhost(arguments);
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(CheckAgainstSchema(dir.File("scan.json"), "json", "finished"), "ok: 4 rows\n");
  EXPECT_EQ(CheckAgainstSchema(dir.File("scan.jsonl"), "jsonl", "finished"), "ok: 4 rows\n");
  const std::string json = ReadFile(dir.File("scan.json"));
  for (const std::string& value :
       {std::string("{\"address\":\"127.0.0.2\",\"cells\":{\"Ping\":\"<1 ms\",\"ARP MAC\":\"0A:1B:2C:3D:4E:02\","
                    "\"Aliases\":\"<alpha.lab.test><beta.lab.test>\""),
        std::string("\"values\":{\"ping_ms\":0,\"mac\":\"0A:1B:2C:3D:4E:02\",\"aliases\":[\"alpha.lab.test\","
                    "\"beta.lab.test\"],\"uptime_seconds\":1234567}}"),
        // No aliases on odd addresses: no "aliases" value either.
        std::string("\"values\":{\"ping_ms\":0,\"mac\":\"0A:1B:2C:3D:4E:03\",\"uptime_seconds\":1234567}}"),
        std::string("\"targets\":[\"127.0.0.1-4\"],\"addresses\":4,")})
    EXPECT_NE(json.find(value), std::string::npos) << value << "\n" << json;
}

struct ExtensionCase {
  std::string file;
  std::string starts;
};

TEST(ScanOutput, RepeatedOutputsTakeTheirFormatFromTheExtension) {
  ScratchDir dir("scan-outputs");
  const std::vector<ExtensionCase> cases{{"scan.csv", "address,ARP MAC\r\n127.0.0.1,0A:1B"},
                                         {"scan.HTM", "<!DOCTYPE html>"},
                                         {"scan.html", "<!DOCTYPE html>"},
                                         {"scan.jsonl", "{\"address\":\"127.0.0.1\",\"cells\""},
                                         {"scan.json", "{\"rows\":[\n{\"address\":\"127.0.0.1\""},
                                         {"scan.txt", "Address    ARP MAC\n127.0.0.1  0A:1B"},
                                         {"scan.out", "Address    ARP MAC\n127.0.0.1  0A:1B"}};
  std::vector<std::string> arguments{"-Pn", "-n", "-q", "--columns", "ARP MAC", "--plugin",
                                     Module("mac")};
  for (const ExtensionCase& each : cases) {
    arguments.push_back("-o");
    arguments.push_back(dir.File(each.file));
  }
  arguments.push_back("127.0.0.1-2");
  const ScanhostRun run = RunScanhost(arguments);
  ASSERT_EQ(run.status, 0) << run.errors;
  for (const ExtensionCase& each : cases)
    EXPECT_EQ(ReadFile(dir.File(each.file)).substr(0, each.starts.size()), each.starts) << each.file;
}

TEST(ScanOutput, ClosingLineCountsTheAddressesAndTheAnswers) {
  const ScanhostRun answered =
      RunScanhost({"-Pn", "-n", "--columns", "Aliases", "--plugin", Module("aliases"), "127.0.0.1-4"});
  ASSERT_EQ(answered.status, 0) << answered.errors;
  EXPECT_NE(answered.errors.find("scanhost: 4 addresses scanned in "), std::string::npos)
      << answered.errors;
  EXPECT_NE(answered.errors.find(" s, 2 answered\n"), std::string::npos) << answered.errors;
  // Loopback has no SNMP agent: nothing answers, and the line says how to
  // see the addresses anyway.
  const ScanhostRun silent = RunScanhost({"-Pn", "-n", "--plugin", AGENTLABEL_MODULE, "127.0.0.1-3"});
  ASSERT_EQ(silent.status, 0) << silent.errors;
  EXPECT_NE(silent.errors.find(" s, 0 answered; --all lists every address scanned\n"),
            std::string::npos)
      << silent.errors;
  const ScanhostRun quiet = RunScanhost({"-q", "-n", "--plugin", AGENTLABEL_MODULE, "127.0.0.1"});
  EXPECT_EQ(quiet.errors, "");
}

TEST(ScanOutput, NoNamesLeavesTheAliasColumnOutUnlessNamed) {
  const ScanhostRun unnamed = RunScanhost(
      {"-Pn", "-n", "-q", "-v", "--format", "csv", "--plugin", Module("mac"), "--plugin",
       Module("aliases"), "127.0.0.2"});
  ASSERT_EQ(unnamed.status, 0) << unnamed.errors;
  EXPECT_EQ(unnamed.output, "address,ARP MAC,Vendor\r\n127.0.0.2,0A:1B:2C:3D:4E:02,\r\n");
  EXPECT_NE(unnamed.errors.find("(column Aliases; -n: not scanned unless --columns names it)"),
            std::string::npos)
      << unnamed.errors;
  const ScanhostRun named =
      RunScanhost({"-Pn", "-n", "-q", "--format", "csv", "--columns", "ARP MAC,Aliases", "--plugin",
                   Module("mac"), "--plugin", Module("aliases"), "127.0.0.2"});
  ASSERT_EQ(named.status, 0) << named.errors;
  EXPECT_EQ(named.output,
            "address,ARP MAC,Aliases\r\n127.0.0.2,0A:1B:2C:3D:4E:02,<alpha.lab.test><beta.lab.test>\r\n");
  const ScanhostRun nothing = RunScanhost({"-Pn", "-n", "--plugin", Module("aliases"), "127.0.0.2"});
  EXPECT_EQ(nothing.status, 2);
  EXPECT_NE(nothing.errors.find("scanhost: no column to scan: -n leaves out"), std::string::npos)
      << nothing.errors;
}

TEST(ScanOutput, OptionsOfAModuleGoToStandardOutput) {
  const ScanhostRun run = RunScanhost({"--plugin", AGENTLABEL_MODULE, "--options", "SysDescr"});
  EXPECT_EQ(run.status, 0) << run.errors;
  // The module's own text first, as it wrote it; the settings scanhost
  // hands it follow.
  EXPECT_EQ(run.output.rfind("SysDescr: There are no options for this plugin.\n", 0), 0u)
      << run.output;
  EXPECT_EQ(run.errors, "");
}

TEST(ScanOutput, MistypedOptionsGetOneLine) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--formt", "csv", "127.0.0.1"},
        std::vector<std::string>{"--frobnicate", "127.0.0.1"}}) {
    const ScanhostRun run = RunScanhost(arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(Count(run.errors, "\n"), 1u) << run.errors;
  }
}

TEST(ScanOutput, UnwritableOutputSaysWhy) {
  // As an unprivileged user, where /root cannot be written.
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run scanhost as another user";
  const ScanhostRun run =
      RunScanhost({"-n", "--plugin", Module("mac"), "-o", "/root/x.csv", "127.0.0.1"}, {},
                  {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"});
  EXPECT_EQ(run.status, 1) << run.errors;
  EXPECT_NE(run.errors.find("scanhost: cannot write /root/x.csv: Permission denied\n"),
            std::string::npos)
      << run.errors;
}

// The SNMP column waits its full time on 198.18.2.0/24 when Ctrl-C comes.
class Interrupted : public SilentLinkTest {
 protected:
  Interrupted() : SilentLinkTest("hush0", "198.18.2.1/24") {}

  // Scans 8 loopback addresses (done at once) and 16 silent ones, stops it
  // with Ctrl-C and gives what it wrote.
  std::string ScanAndInterrupt(const std::string& format) {
    ScanhostProcess scan({"-Pn", "--plugin", AGENTLABEL_MODULE, "--plugin", Module("mac"), "--threads",
                          "2", "--format", format, "-q", "--all", "-n", "127.0.0.1-8",
                          "198.18.2.2-17"});
    EXPECT_TRUE(scan.WaitForOutput("127.0.0.8", 10)) << scan.Output() << scan.Errors();
    scan.Signal(SIGINT);
    EXPECT_EQ(scan.Wait(40), 130) << scan.Errors();
    return scan.Output();
  }
};

TEST_F(Interrupted, JsonSaysSoAndStillFitsTheSchema) {
  if (!SchemaCheckerReady()) GTEST_SKIP() << "python3 with jsonschema is missing (tools/install-deps.sh)";
  ScratchDir dir("scan-interrupted");
  for (const std::string kind : {"json", "jsonl"}) {
    const std::string file = dir.Write("scan." + kind, ScanAndInterrupt(kind));
    EXPECT_EQ(CheckAgainstSchema(file, kind, "interrupted").rfind("ok: ", 0), 0u)
        << ReadFile(file);
  }
}

TEST_F(Interrupted, HtmlSaysSoAndListsTheUnfinishedAddresses) {
  const std::string page = ScanAndInterrupt("html");
  EXPECT_NE(page.find("<p class=\"outcome interrupted\">The scan was interrupted at "),
            std::string::npos);
  EXPECT_NE(page.find(" of 24 addresses were not scanned"), std::string::npos);
  // 198.18.2.2 is 3323068930: the silent addresses are the unfinished ones.
  const size_t at = page.find("<script type=\"application/json\" id=\"unfinished\">[[33230689");
  EXPECT_NE(at, std::string::npos) << page.substr(page.find("id=\"scanned\""), 300);
  EXPECT_NE(page.rfind("</html>\n"), std::string::npos);
}

}  // namespace
