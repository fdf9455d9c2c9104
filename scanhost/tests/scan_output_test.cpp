// What a person at a terminal and a script reading the output get from
// scanhost: the table at 80, 120 and 200 columns with fixed-width cells whole,
// the JSON shape checked against its schema (also after Ctrl-C), the
// closing line and what it says when nothing answered, a row for every
// address found up, -o chosen by extension (-o - for standard output),
// -n without name lookups, and --compare against an earlier scan in each
// format.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "scanhost/tests/scanhost_process.h"
#include "scanhost/tests/scanhost_terminal.h"
#include "scanhost/tests/silent_link.h"
#include "tests/support/case_name.h"
#include "tests/support/network_sandbox.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/snmp_agent.h"
#include "tests/support/text_files.h"

namespace {

std::string Module(const std::string& column) {
  return std::string(COLUMN_MODULE_DIR) + "/column_module_" + column + ".so";
}

// Every stand-in column: fixed-width ones and free text (-n would leave
// Aliases out unless named).
std::vector<std::string> AllColumns() {
  std::vector<std::string> arguments{"--columns",
                                     "Ping,ARP MAC,Aliases,SysDescr,SystimeUp,SysObjectID"};
  for (const char* column : {"ping", "mac", "aliases", "description", "uptime", "objectid"}) {
    arguments.push_back("--plugin");
    arguments.push_back(Module(column));
  }
  return arguments;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The checker's verdict on a JSON or JSON Lines file ("ok: N rows"), or why
// it could not run.
std::string CheckAgainstSchema(const std::string& file, const std::string& kind,
                               const std::string& end) {
  const std::string verdict = file + ".verdict";
  const std::string command = std::string("python3 ") + CHECK_SCAN_JSON + " " + SCAN_OUTPUT_SCHEMA +
                              " " + file + " " + kind + " " + end + " >" + verdict + " 2>&1";
  const int status = std::system(command.c_str());
  return ReadWholeFile(verdict) + (status == 0 ? "" : "(exit " + std::to_string(status) + ")");
}

bool SchemaCheckerReady() {
  return std::system("python3 -c 'import jsonschema' >/dev/null 2>&1") == 0;
}

struct WidthCase {
  unsigned short columns;
  std::string leftOut;  // the notice's list, or "" when everything fits
  bool uptimeShown;     // SystimeUp, whole
  bool objectShown;     // SysObjectID, whole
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
    // Discovery's round trip on loopback: below a millisecond unless the
    // machine is busy.
    EXPECT_TRUE(std::regex_search(line, std::regex("  (<1|[0-9]+) ms  "))) << run.output;
    std::vector<std::string> whole{mac};
    if (row.uptimeShown) whole.push_back("  14 days 06:56:07");
    if (row.objectShown) whole.push_back("1.3.6.1.4.1.8072.3.2.10");
    for (const std::string& each : whole)
      EXPECT_NE(line.find(each), std::string::npos) << each << " in\n" << run.output;
    // The description, before uptime and OID, stays readable.
    EXPECT_NE(line.find("Linux lab-host 6.1.0-13-amd64 #1"), std::string::npos) << run.output;
  }
  const std::string notice = "scanhost: left out ";
  if (row.leftOut.empty()) {
    EXPECT_EQ(run.output.find(notice), std::string::npos) << run.output;
  } else {
    EXPECT_EQ(Occurrences(run.output, notice), 1u) << run.output;
    EXPECT_NE(run.output.find(notice + row.leftOut + " to fit " + std::to_string(row.columns) +
                              " columns (see all: -o FILE.csv)\n"),
              std::string::npos)
        << run.output;
  }
}

INSTANTIATE_TEST_SUITE_P(Columns, TerminalWidth,
                         ::testing::Values(WidthCase{80, "Aliases and 2 more", false, false},
                                           WidthCase{120, "SysObjectID", true, false},
                                           WidthCase{200, "", true, true}),
                         [](const ::testing::TestParamInfo<WidthCase>& param) {
                           return "width_" + std::to_string(param.param.columns);
                         });

TEST(ScanOutput, JsonAndJsonLinesFitTheSchemaWithTypedValues) {
  if (!SchemaCheckerReady())
    GTEST_SKIP() << "python3 with jsonschema is missing (tools/install-deps.sh)";
  ScratchDir dir("scan-json");
  std::vector<std::string> arguments{
      "-n", "-q", "--all", "-o", dir.File("scan.json"), "-o", dir.File("scan.jsonl")};
  for (const std::string& each : AllColumns()) arguments.push_back(each);
  arguments.push_back("127.0.0.1-4");
  const ScanhostRun run = RunScanhost(arguments);
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(CheckAgainstSchema(dir.File("scan.json"), "json", "finished"), "ok: 4 rows\n");
  EXPECT_EQ(CheckAgainstSchema(dir.File("scan.jsonl"), "jsonl", "finished"), "ok: 4 rows\n");
  // Discovery's round trip on loopback is below a millisecond unless the
  // machine is busy: any is taken, its text and its number alike.
  const std::string json = std::regex_replace(
      std::regex_replace(ReadWholeFile(dir.File("scan.json")), std::regex("\"Ping\":\"[0-9]+ ms\""),
                         "\"Ping\":\"<1 ms\""),
      std::regex("\"ping_ms\":[0-9]+"), "\"ping_ms\":0");
  for (const std::string& value :
       {std::string("{\"address\":\"127.0.0.2\",\"cells\":{\"Ping\":\"<1 ms\",\"ARP "
                    "MAC\":\"0A:1B:2C:3D:4E:02\","
                    "\"Aliases\":\"<alpha.lab.test><beta.lab.test>\""),
        std::string("\"values\":{\"ping_ms\":0,\"mac\":\"0A:1B:2C:3D:4E:02\",\"aliases\":[\"alpha."
                    "lab.test\","
                    "\"beta.lab.test\"],\"uptime_seconds\":1234567}}"),
        // No aliases on odd addresses: no "aliases" value either.
        std::string(
            "\"values\":{\"ping_ms\":0,\"mac\":\"0A:1B:2C:3D:4E:03\",\"uptime_seconds\":1234567}}"),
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
                                         {"scan.txt", "Address    ARP MAC\n127.0.0.1  0A:1B"}};
  std::vector<std::string> arguments{"-Pn",     "-n",       "-q",         "--columns",
                                     "ARP MAC", "--plugin", Module("mac")};
  for (const ExtensionCase& each : cases) {
    arguments.push_back("-o");
    arguments.push_back(dir.File(each.file));
  }
  arguments.push_back("127.0.0.1-2");
  const ScanhostRun run = RunScanhost(arguments);
  ASSERT_EQ(run.status, 0) << run.errors;
  for (const ExtensionCase& each : cases)
    EXPECT_EQ(ReadWholeFile(dir.File(each.file)).substr(0, each.starts.size()), each.starts)
        << each.file;
}

// -o - is standard output; --format gives a file any name.
struct NamedOutputCase {
  std::string name;
  std::vector<std::string> arguments;  // FILE stands for a file in the scratch folder
  std::string output;                  // what standard output starts with
  std::string file;                    // what FILE starts with, when named
};

const NamedOutputCase kNamedOutputs[] = {
    {"dash_alone", {"-o", "-"}, "Address    ARP MAC\n127.0.0.1  0A:1B", ""},
    {"dash_with_format", {"--format", "csv", "-o", "-"}, "address,ARP MAC\r\n127.0.0.1,0A:1B", ""},
    {"dash_beside_a_file",
     {"-o", "FILE.json", "-o", "-"},
     "Address    ARP MAC\n127.0.0.1  0A:1B",
     "{\"rows\":[\n{\"address\":\"127.0.0.1\""},
    {"format_forces_any_name",
     {"--format", "csv", "-o", "FILE.xlsx"},
     "",
     "address,ARP MAC\r\n127.0.0.1,0A:1B"},
    {"no_extension_takes_the_format", {"-o", "FILE"}, "", "Address    ARP MAC\n127.0.0.1  0A:1B"},
};

class NamedOutputTable : public ::testing::TestWithParam<NamedOutputCase> {};

TEST_P(NamedOutputTable, GoesWhereItsNameSays) {
  const NamedOutputCase& row = GetParam();
  ScratchDir dir("named-outputs");
  std::string file;
  std::vector<std::string> arguments{"-Pn",     "-n",       "-q",         "--columns",
                                     "ARP MAC", "--plugin", Module("mac")};
  for (std::string each : row.arguments) {
    if (each.rfind("FILE", 0) == 0) each = file = dir.File("scan" + each.substr(4));
    arguments.push_back(each);
  }
  arguments.push_back("127.0.0.1-2");
  // Run in the scratch folder, where no file named - may appear.
  const ScanhostRun run =
      RunScanhost(arguments, {}, {"sh", "-c", "cd \"$0\" && exec \"$@\"", dir.path()});
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.output.substr(0, row.output.size()), row.output);
  if (row.output.empty()) {
    EXPECT_EQ(run.output, "");
  }
  if (!file.empty()) {
    EXPECT_EQ(ReadWholeFile(file).substr(0, row.file.size()), row.file);
  }
  EXPECT_NE(access(dir.File("-").c_str(), F_OK), 0) << "a file named -";
}

INSTANTIATE_TEST_SUITE_P(Outputs, NamedOutputTable, ::testing::ValuesIn(kNamedOutputs), CaseName());

TEST(ScanOutput, ClosingLineCountsTheAddressesAndTheAnswers) {
  const ScanhostRun answered = RunScanhost(
      {"-Pn", "-n", "--columns", "Aliases", "--plugin", Module("aliases"), "127.0.0.1-4"});
  ASSERT_EQ(answered.status, 0) << answered.errors;
  EXPECT_NE(answered.errors.find("scanhost: 4 addresses scanned in "), std::string::npos)
      << answered.errors;
  EXPECT_NE(answered.errors.find(" s, 2 answered\n"), std::string::npos) << answered.errors;
  // Loopback has no SNMP agent: nothing answers, and the line says what was
  // asked and how to see the addresses anyway.
  const ScanhostRun silent =
      RunScanhost({"-Pn", "-n", "--plugin", AGENTLABEL_MODULE, "127.0.0.1-3"});
  ASSERT_EQ(silent.status, 0) << silent.errors;
  EXPECT_NE(
      silent.errors.find(" s, 0 answered; no SNMP agent answered (SNMP version 1, community "
                         "varnek (the default), port 161, wait 0.45 s, 5 retries); --all lists "
                         "every address scanned\n"),
      std::string::npos)
      << silent.errors;
  // The settings as given: the port asked, and scanhost's own retries kept
  // beside a wait of the user's.
  const ScanhostRun given = RunScanhost({"-Pn", "-n", "--plugin", AGENTLABEL_MODULE, "--snmp-port",
                                         "1161", "--snmp-wait", "0.2", "127.0.0.1"});
  ASSERT_EQ(given.status, 0) << given.errors;
  EXPECT_NE(given.errors.find("(SNMP version 1, community varnek (the default), port 1161, wait "
                              "0.2 s, 5 retries)"),
            std::string::npos)
      << given.errors;
  const ScanhostRun quiet = RunScanhost({"-q", "-n", "--plugin", AGENTLABEL_MODULE, "127.0.0.1"});
  EXPECT_EQ(quiet.errors, "");
}

// The Maker column beside SysObjectID in every format, from a small copy of
// IANA's registry whose name for 8072 holds markup, an ampersand, quotes and
// a comma: kept as text everywhere, the number typed in JSON.
struct MakerCase {
  std::string name;
  std::vector<std::string> arguments;
  std::string expected;  // a piece of the output
};

const MakerCase kMakers[] = {
    {"csv",
     {"--format", "csv"},
     "address,SysObjectID,Maker\r\n127.0.0.1,1.3.6.1.4.1.8072.3.2.10,\"Net-SNMP <i>&</i> "
     "\"\"Co\"\", Ltd (8072)\"\r\n"},
    {"json",
     {"--format", "json"},
     "\"cells\":{\"SysObjectID\":\"1.3.6.1.4.1.8072.3.2.10\",\"Maker\":\"Net-SNMP <i>&</i> "
     "\\\"Co\\\", Ltd (8072)\"},\"values\":{\"enterprise\":8072}}"},
    {"table", {}, "127.0.0.1  1.3.6.1.4.1.8072.3.2.10  Net-SNMP <i>&</i> \"Co\", Ltd (8072)\n"},
    {"html",
     {"--format", "html"},
     "<td class=\"free\" tabindex=\"0\">Net-SNMP &lt;i&gt;&amp;&lt;/i&gt; &quot;Co&quot;, Ltd "
     "(8072)</td>"},
    // Maker alone still asks SysObjectID.
    {"maker_alone",
     {"--columns", "maker", "--format", "csv"},
     "address,Maker\r\n127.0.0.1,\"Net-SNMP <i>&</i> \"\"Co\"\", Ltd (8072)\"\r\n"},
};

class MakerTable : public ::testing::TestWithParam<MakerCase> {};

TEST_P(MakerTable, ShowsTheEnterprisesOrganisation) {
  const MakerCase& row = GetParam();
  std::vector<std::string> arguments{
      "-Pn", "-n", "-q", "--plugin", Module("objectid"), "--enterprise-file", ENTERPRISE_FIXTURE};
  arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
  arguments.push_back("127.0.0.1");
  const ScanhostRun run = RunScanhost(arguments);
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_NE(run.output.find(row.expected), std::string::npos) << run.output;
}

INSTANTIATE_TEST_SUITE_P(Formats, MakerTable, ::testing::ValuesIn(kMakers), CaseName());

// The JSON of a Maker column, the number typed, passes the schema.
TEST(ScanOutput, MakerJsonMatchesTheSchema) {
  if (!SchemaCheckerReady()) GTEST_SKIP() << "python3-jsonschema is not installed";
  ScratchDir dir("maker-json");
  const std::string file = dir.File("scan.json");
  const ScanhostRun run =
      RunScanhost({"-Pn", "-n", "-q", "--plugin", Module("objectid"), "--enterprise-file",
                   ENTERPRISE_FIXTURE, "-o", file, "127.0.0.1-2"});
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(CheckAgainstSchema(file, "json", "finished"), "ok: 2 rows\n");
}

// --enterprise-file: the same refusals as --vendor-file, each naming the file.
TEST(ScanOutput, EnterpriseFileRefusals) {
  for (const auto& [file, reason] : std::vector<std::pair<std::string, std::string>>{
           {"/nonexistent/enterprises.tsv", "No such file or directory"},
           {"/dev/zero", "not a regular file"},
           {SCAN_OUTPUT_SCHEMA, "holds no registry entries"}}) {
    const ScanhostRun run = RunScanhost(
        {"-Pn", "-n", "--plugin", Module("objectid"), "--enterprise-file", file, "127.0.0.1"});
    EXPECT_EQ(run.status, 2) << file;
    EXPECT_NE(run.errors.find("scanhost: --enterprise-file: "), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find(reason), std::string::npos) << run.errors;
  }
}

TEST(ScanOutput, NoNamesLeavesTheAliasColumnOutUnlessNamed) {
  const ScanhostRun unnamed =
      RunScanhost({"-Pn", "-n", "-q", "-v", "--format", "csv", "--plugin", Module("mac"),
                   "--plugin", Module("aliases"), "127.0.0.2"});
  ASSERT_EQ(unnamed.status, 0) << unnamed.errors;
  // The registry is ieee-data's: blank when it is missing.
  EXPECT_TRUE(
      unnamed.output ==
          "address,ARP MAC,Vendor\r\n127.0.0.2,0A:1B:2C:3D:4E:02,(locally administered)\r\n" ||
      unnamed.output == "address,ARP MAC,Vendor\r\n127.0.0.2,0A:1B:2C:3D:4E:02,\r\n")
      << unnamed.output;
  EXPECT_NE(unnamed.errors.find("(column Aliases; -n: not scanned unless --columns names it)"),
            std::string::npos)
      << unnamed.errors;
  const ScanhostRun named =
      RunScanhost({"-Pn", "-n", "-q", "--format", "csv", "--columns", "ARP MAC,Aliases", "--plugin",
                   Module("mac"), "--plugin", Module("aliases"), "127.0.0.2"});
  ASSERT_EQ(named.status, 0) << named.errors;
  EXPECT_EQ(
      named.output,
      "address,ARP MAC,Aliases\r\n127.0.0.2,0A:1B:2C:3D:4E:02,<alpha.lab.test><beta.lab.test>\r\n");
  const ScanhostRun nothing =
      RunScanhost({"-Pn", "-n", "--plugin", Module("aliases"), "127.0.0.2"});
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
    EXPECT_EQ(Occurrences(run.errors, "\n"), 1u) << run.errors;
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

// Hosts up whose agents stay silent, and addresses that are not up: one
// agent for all of loopback that answers only the community varnek, and
// 198.18.3.0/24 on a link where nothing answers.
class SilentAgents : public SilentLinkTest {
 protected:
  SilentAgents() : SilentLinkTest("mute0", "198.18.3.1/24") {}
};

struct SilenceCase {
  std::string name;
  std::vector<std::string> arguments;
  std::string target;
  std::string output;   // the CSV
  std::string closing;  // the end of the closing line
};

const SilenceCase kSilences[] = {
    {"up_but_silent",
     {"--community", "wrong-secret", "--snmp-wait", "0.5", "--snmp-retries", "0"},
     "127.0.2.1-3",
     "address,SysName,SysDescr\r\n127.0.2.1,TimeOut,TimeOut\r\n127.0.2.2,TimeOut,TimeOut\r\n"
     "127.0.2.3,TimeOut,TimeOut\r\n",
     ", 3 up, 0 answered; no SNMP agent answered (SNMP version 1, community ****, port 161, wait "
     "0.5 s, no retry)\n"},
    {"up_but_silent_v2c",
     {"--snmp-version", "2c", "--community=wrong-secret", "--snmp-wait", "0.25", "--snmp-retries",
      "1"},
     "127.0.2.1",
     "address,SysName,SysDescr\r\n127.0.2.1,TimeOut,TimeOut\r\n",
     ", 1 up, 0 answered; no SNMP agent answered (SNMP version 2c, community ****, port 161, wait "
     "0.25 s, 1 retry)\n"},
    {"nothing_up",
     {"--snmp-wait", "0.5"},
     "198.18.3.2-4",
     "address,SysName,SysDescr\r\n",
     ", 0 up, 0 answered; nothing was found up (-Pn calls the modules for every address)\n"},
    {"no_discovery",
     {"-Pn", "--community", "wrong-secret", "--snmp-wait", "0.25", "--snmp-retries", "0"},
     "127.0.2.1",
     "address,SysName,SysDescr\r\n",
     ", 0 answered; no SNMP agent answered (SNMP version 1, community ****, port 161, wait 0.25 s, "
     "no retry); --all lists every address scanned\n"},
};

class SilenceTable : public SilentAgents, public ::testing::WithParamInterface<SilenceCase> {};

TEST_P(SilenceTable, EveryAddressUpHasARowAndTheClosingLineSaysWhatWasAsked) {
  const SilenceCase& row = GetParam();
  SnmpAgent agent("127.0.2.1", "Agent of varnek", {}, "0.0.0.0");
  ASSERT_TRUE(agent.WaitUntilAnswering()) << "see " << agent.log();
  std::vector<std::string> arguments = row.arguments;
  arguments.insert(arguments.end(),
                   {"-n", "--columns", "SysName,SysDescr", "--format", "csv", row.target});
  const ScanhostRun run = RunScanhost(arguments);
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.output, row.output);
  EXPECT_GE(run.errors.size(), row.closing.size());
  EXPECT_EQ(run.errors.substr(run.errors.size() - std::min(run.errors.size(), row.closing.size())),
            row.closing)
      << run.errors;
  EXPECT_EQ(run.errors.find("wrong-secret"), std::string::npos) << run.errors;
}

INSTANTIATE_TEST_SUITE_P(Agents, SilenceTable, ::testing::ValuesIn(kSilences), CaseName());

// --compare with the wrong community: the hosts are up (discovery says so),
// their agents silent now: changed, with TimeOut cells, never gone. A host
// of the earlier scan found down now is gone, with when it was last seen.
TEST_F(SilentAgents, AnAgentGoneSilentOnAnUpHostIsChangedNotGone) {
  SnmpAgent agent("127.0.2.1", "Agent of varnek", {}, "0.0.0.0");
  ASSERT_TRUE(agent.WaitUntilAnswering()) << "see " << agent.log();
  ScratchDir dir("scan-silenced");
  const std::vector<std::string> scan{"-n",  "--columns",   "SysName,SysDescr", "--snmp-wait",
                                      "0.5", "127.0.2.1-3", "198.18.3.2"};
  std::vector<std::string> first = scan;
  first.insert(first.end(), {"--community", "varnek", "-o", dir.File("base.json")});
  const ScanhostRun before = RunScanhost(first);
  ASSERT_EQ(before.status, 0) << before.errors;
  std::string base = ReadWholeFile(dir.File("base.json"));
  ASSERT_EQ(base.rfind("{\"rows\":[\n", 0), 0u) << base;
  // A host seen then, down now.
  base.insert(10,
              "{\"address\":\"198.18.3.2\",\"cells\":{\"SysName\":\"old\",\"SysDescr\":\"x\"},"
              "\"values\":{}},\n");
  const std::string old = dir.Write("base.json", base);
  std::vector<std::string> again = scan;
  again.insert(again.end(), {"--community", "wrong-secret", "--compare", old, "-o",
                             dir.File("now.csv"), "-o", dir.File("now.json")});
  const ScanhostRun run = RunScanhost(again);
  EXPECT_EQ(run.status, 3) << run.errors;
  EXPECT_NE(run.errors.find("scanhost: 0 new, 1 gone, 3 changed, 0 moved since " + old + "\n"),
            std::string::npos)
      << run.errors;
  const std::vector<std::string> lines = Lines(ReadWholeFile(dir.File("now.csv")));
  ASSERT_EQ(lines.size(), 5u) << ReadWholeFile(dir.File("now.csv"));
  for (size_t i = 1; i < 4; ++i)
    EXPECT_EQ(
        lines[i].rfind(
            "127.0.2." + std::to_string(i) + ",TimeOut,TimeOut,changed,\"SysName,SysDescr\",,", 0),
        0u)
        << lines[i];
  EXPECT_EQ(lines[4], "198.18.3.2,old,x,gone,,,,\r");
  const std::string json = ReadWholeFile(dir.File("now.json"));
  const std::regex started("\"started\":\"([0-9T:Z-]+)\"");
  std::smatch when;
  ASSERT_TRUE(std::regex_search(base, when, started)) << base;
  EXPECT_NE(json.find("\"change\":\"gone\",\"last_seen\":\"" + when[1].str() + "\""),
            std::string::npos)
      << json;
}

// The SNMP column waits its full time on 198.18.2.0/24 when Ctrl-C comes.
class Interrupted : public SilentLinkTest {
 protected:
  Interrupted() : SilentLinkTest("hush0", "198.18.2.1/24") {}

  // Scans 8 loopback addresses (done at once) and 16 silent ones, stops it
  // with Ctrl-C and gives what it wrote.
  std::string ScanAndInterrupt(const std::string& format) {
    ScanhostProcess scan({"-Pn", "--plugin", AGENTLABEL_MODULE, "--plugin", Module("mac"),
                          "--threads", "2", "--format", format, "-q", "--all", "-n", "127.0.0.1-8",
                          "198.18.2.2-17"});
    EXPECT_TRUE(scan.WaitForOutput("127.0.0.8", 10)) << scan.Output() << scan.Errors();
    scan.Signal(SIGINT);
    EXPECT_EQ(scan.Wait(40), 130) << scan.Errors();
    return scan.Output();
  }
};

TEST_F(Interrupted, JsonSaysSoAndStillFitsTheSchema) {
  if (!SchemaCheckerReady())
    GTEST_SKIP() << "python3 with jsonschema is missing (tools/install-deps.sh)";
  ScratchDir dir("scan-interrupted");
  for (const std::string kind : {"json", "jsonl"}) {
    const std::string file = dir.Write("scan." + kind, ScanAndInterrupt(kind));
    EXPECT_EQ(CheckAgainstSchema(file, kind, "interrupted").rfind("ok: ", 0), 0u)
        << ReadWholeFile(file);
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

// Ctrl-C after discovery ended: 127.0.1.1-2 done (their port closed),
// 127.0.1.3-4 up with agents that never answer, 198.18.2.2-17 found down.
// Every output gives the same two addresses left.
TEST_F(Interrupted, EveryOutputAgreesOnWhatWasLeft) {
  auto agents = std::make_unique<std::pair<SilentAgent, SilentAgent>>("127.0.1.3", "127.0.1.4");
  ASSERT_TRUE(agents->first.Bound() && agents->second.Bound());
  ScratchDir dir("scan-left");
  ScanhostProcess scan({"--plugin", AGENTLABEL_MODULE, "-n", "--columns", "SysDescr", "-o",
                        dir.File("x.csv"), "-o", dir.File("x.json"), "-o", dir.File("x.jsonl"),
                        "-o", dir.File("x.html"), "127.0.1.1-4", "198.18.2.2-17"});
  // Each file is written under a name of its own until the end.
  const std::string finished = "address,SysDescr\r\n127.0.1.1,\r\n127.0.1.2,\r\n";
  const std::string partial = dir.File("x.csv.partial");
  for (int tries = 0; tries < 200 && ReadWholeFile(partial) != finished; ++tries)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_EQ(ReadWholeFile(partial), finished) << scan.Errors();
  scan.Signal(SIGINT);
  EXPECT_EQ(scan.Wait(20), 130) << scan.Errors();
  agents.reset();
  EXPECT_NE(scan.Errors().find("scanhost: interrupted: 2 of 20 addresses left unfinished\n"),
            std::string::npos)
      << scan.Errors();
  EXPECT_EQ(ReadWholeFile(dir.File("x.csv")), finished);
  EXPECT_FALSE(std::ifstream(partial).good());
  const std::string page = ReadWholeFile(dir.File("x.html"));
  EXPECT_NE(page.find(": 2 of 20 addresses were not scanned;"), std::string::npos) << page;
  // 127.0.1.3 is 2130706691.
  EXPECT_NE(page.find("id=\"unfinished\">[[2130706691,2130706692]]</script>"), std::string::npos);
  for (const std::string kind : {"json", "jsonl"}) {
    const std::string file = dir.File("x." + kind);
    EXPECT_NE(
        ReadWholeFile(file).find("\"interrupted\":true,\"unfinished\":[\"127.0.1.3-127.0.1.4\"]}"),
        std::string::npos)
        << ReadWholeFile(file);
    if (SchemaCheckerReady()) {
      EXPECT_EQ(CheckAgainstSchema(file, kind, "interrupted"), "ok: 2 rows\n")
          << ReadWholeFile(file);
    }
  }
}

// --compare s.json -o s.json, stopped by Ctrl-C: s.json stays the earlier
// scan while the new one runs, then says it was interrupted and where; a
// later comparison leaves the addresses it never finished unjudged (not
// "new").
TEST_F(Interrupted, TheEarlierScanIsNeverLost) {
  ScratchDir dir("scan-kept");
  const std::string json = dir.File("s.json");
  const std::vector<std::string> scan{"--plugin", AGENTLABEL_MODULE, "-n",           "--columns",
                                      "SysDescr", "127.0.1.1-4",     "198.18.2.2-17"};
  std::vector<std::string> first = scan;
  first.insert(first.end(), {"-o", json, "127.0.1.9"});
  ASSERT_EQ(RunScanhost(first).status, 0);
  const std::string earlier = ReadWholeFile(json);
  auto agents = std::make_unique<std::pair<SilentAgent, SilentAgent>>("127.0.1.3", "127.0.1.4");
  ASSERT_TRUE(agents->first.Bound() && agents->second.Bound());
  std::vector<std::string> again = scan;
  again.insert(again.end(), {"--compare", json, "-o", json});
  ScanhostProcess stopped(again);
  const std::string partial = json + ".partial";
  for (int tries = 0; tries < 200 && ReadWholeFile(partial).find("127.0.1.2") == std::string::npos;
       ++tries)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_NE(ReadWholeFile(partial).find("127.0.1.2"), std::string::npos) << stopped.Errors();
  EXPECT_EQ(ReadWholeFile(json), earlier);
  stopped.Signal(SIGINT);
  EXPECT_EQ(stopped.Wait(20), 130) << stopped.Errors();
  agents.reset();
  const std::string cut = ReadWholeFile(json);
  EXPECT_NE(cut.find("\"interrupted\":true,\"unfinished\":[\"127.0.1.3-127.0.1.4\"]"),
            std::string::npos)
      << cut;
  // Now 127.0.1.3-4 answer at once; the cut scan never judged them.
  std::vector<std::string> later = scan;
  later.insert(later.end(), {"-q", "--compare", json});
  const ScanhostRun run = RunScanhost(later);
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.errors, "scanhost: 0 new, 0 gone, 0 changed, 0 moved since " + json + "\n")
      << run.output << cut;
}

// --compare: the earlier scan is this one's own output (127.0.0.2-3 under
// --all), edited as a day changes a network: .2's description after a
// firmware update, .3 holding the hardware address that .4 has now, .1 not
// there yet. The hardware module answers for .1, .2 and .4 only: .3, still
// answering SysDescr, is there but hidden by --only 'ARP MAC', so neither
// gone nor counted; its hardware address moved to .4, counted once.
class Compared : public ::testing::Test {
 protected:
  std::vector<std::string> Scan(std::vector<std::string> more) const {
    std::vector<std::string> arguments{"-Pn",
                                       "-n",
                                       "-q",
                                       "--columns",
                                       "ARP MAC,SysDescr",
                                       "--plugin",
                                       HARDWARE_MODULE,
                                       "--plugin",
                                       Module("description")};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
  }
  static void Replace(std::string* text, const std::string& from, const std::string& to) {
    for (size_t at = text->find(from); at != std::string::npos;
         at = text->find(from, at + to.size()))
      text->replace(at, from.size(), to);
  }
  // The earlier scan in `kind` (json, jsonl, csv), edited.
  std::string Earlier(const std::string& kind) const {
    const std::string file = dir_.File("old." + kind);
    const ScanhostRun run = RunScanhost(Scan({"--all", "-o", file, "127.0.0.2-3"}));
    EXPECT_EQ(run.status, 0) << run.errors;
    std::string text = ReadWholeFile(file);
    Replace(&text, "-13-amd64", "-12-amd64");
    Replace(&text, "\"ARP MAC\":\"\"", "\"ARP MAC\":\"20:85:93:A0:00:04\"");
    Replace(&text, "127.0.0.3,,", "127.0.0.3,20:85:93:A0:00:04,");
    return dir_.Write("old." + kind, text);
  }

  ScratchDir dir_{"scan-compare"};
};

const char kNow[] = "Linux lab-host 6.1.0-13-amd64 #1 SMP PREEMPT_DYNAMIC Debian 6.1.55-1 x86_64";
const char kBefore[] =
    "Linux lab-host 6.1.0-12-amd64 #1 SMP PREEMPT_DYNAMIC Debian 6.1.55-1 x86_64";

TEST_F(Compared, EachFormatOfTheEarlierScan) {
  const std::string expected =
      std::string(
          "address,ARP MAC,SysDescr,change,changed,moved from,old ARP MAC,old SysDescr\r\n") +
      "127.0.0.1,00:00:0C:00:00:01," + kNow + ",new,,,,\r\n" + "127.0.0.2,02:00:0C:00:00:02," +
      kNow + ",changed,SysDescr,,," + kBefore + "\r\n" + "127.0.0.4,20:85:93:A0:00:04," + kNow +
      ",moved,,127.0.0.3,,\r\n";
  for (const std::string kind : {"json", "jsonl", "csv"}) {
    SCOPED_TRACE(kind);
    const std::string old = Earlier(kind);
    const ScanhostRun run = RunScanhost(
        Scan({"--only", "ARP MAC", "--format", "csv", "--compare", old, "127.0.0.1-4"}));
    EXPECT_EQ(run.status, 3) << run.errors;
    EXPECT_EQ(run.output, expected);
    EXPECT_EQ(run.errors, "scanhost: 1 new, 0 gone, 1 changed, 1 moved since " + old + "\n");
  }
}

// --only with the marks lists the rows that differ, and counts them all;
// without --only 'ARP MAC', .3 (its hardware address gone to .4, its
// description older) is listed and changed.
TEST_F(Compared, OnlyTheMarkedRows) {
  const std::string old = Earlier("json");
  const ScanhostRun changed =
      RunScanhost(Scan({"--only", "changed", "--format", "csv", "--compare", old, "127.0.0.1-4"}));
  EXPECT_EQ(changed.status, 3) << changed.errors;
  EXPECT_EQ(changed.output,
            std::string("address,ARP MAC,SysDescr,change,changed,moved from,old ARP MAC,old "
                        "SysDescr\r\n127.0.0.2,02:00:0C:00:00:02,") +
                kNow + ",changed,SysDescr,,," + kBefore + "\r\n127.0.0.3,," + kNow +
                ",changed,\"ARP MAC,SysDescr\",,20:85:93:A0:00:04," + kBefore + "\r\n");
  EXPECT_EQ(changed.errors, "scanhost: 1 new, 0 gone, 2 changed, 1 moved since " + old + "\n");
  const ScanhostRun some = RunScanhost(
      Scan({"--only", "new,moved", "--format", "csv", "--compare", old, "127.0.0.1-4"}));
  EXPECT_EQ(Lines(some.output).size(), 3u) << some.output;
  const ScanhostRun alone = RunScanhost(Scan({"--only", "changed", "127.0.0.1-4"}));
  EXPECT_EQ(alone.status, 2);
  EXPECT_EQ(alone.errors,
            "scanhost: --only changed: the marks of a comparison; give --compare OLD with it\n");
}

TEST_F(Compared, ItsOwnOutputComparesAgainInEveryFormat) {
  const std::string old = Earlier("json");
  const std::string json = dir_.File("new.json");
  const std::string page = dir_.File("new.html");
  const ScanhostRun first = RunScanhost(
      Scan({"--only", "ARP MAC", "--compare", old, "-o", json, "-o", page, "127.0.0.1-4"}));
  ASSERT_EQ(first.status, 3) << first.errors;
  if (SchemaCheckerReady()) {
    EXPECT_EQ(CheckAgainstSchema(json, "json", "finished"), "ok: 3 rows\n");
  }
  const std::string html = ReadWholeFile(page);
  for (const std::string& piece :
       {std::string("<th data-role=\"mark\">Change</th>"),
        std::string("<td class=\"free changed\" tabindex=\"0\" data-old=\"") + kBefore + "\">" +
            kNow,
        std::string("<td>moved from 127.0.0.3</td>")})
    EXPECT_NE(html.find(piece), std::string::npos) << piece;
  // The table shows the mark and the earlier text beside the new one.
  const ScanhostRun table = RunScanhost(Scan({"--only", "ARP MAC", "--compare", old, "127.0.0.2"}));
  EXPECT_EQ(table.status, 3) << table.errors;
  EXPECT_NE(table.output.find(std::string("127.0.0.2  changed  02:00:0C:00:00:02  ") + kBefore +
                              " \u2192 " + kNow),
            std::string::npos)
      << table.output;
  // The comparison's own output is the scan it was (its gone row left out);
  // read before -o writes the same file again.
  const ScanhostRun again =
      RunScanhost(Scan({"--only", "ARP MAC", "--compare", json, "-o", json, "127.0.0.1-4"}));
  EXPECT_EQ(again.status, 0) << again.errors;
  EXPECT_EQ(again.errors, "scanhost: 0 new, 0 gone, 0 changed, 0 moved since " + json + "\n");
  EXPECT_NE(ReadWholeFile(json).find("\"compared\":{\"file\":\"" + json + "\""), std::string::npos);
}

struct BadEarlierCase {
  std::string name;
  std::string content;  // "": no such file
  std::string message;
};

TEST_F(Compared, AFileThatIsNoScanIsNamedWithExitStatus2) {
  const std::string json = ReadWholeFile(Earlier("json"));
  const std::vector<BadEarlierCase> cases{
      {"missing", "", "cannot read: No such file or directory"},
      {"notes.txt", "198.18.0.1 is up\n",
       "not a scan written by scanhost (JSON, JSON Lines or CSV)"},
      {"cut.json", json.substr(0, json.size() / 2), "the JSON ends early at byte "},
  };
  for (const BadEarlierCase& each : cases) {
    SCOPED_TRACE(each.name);
    const std::string file =
        each.content.empty() ? dir_.File(each.name) : dir_.Write(each.name, each.content);
    const ScanhostRun run = RunScanhost(Scan({"--compare", file, "127.0.0.1-4"}));
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors.rfind("scanhost: --compare " + file + ": " + each.message, 0), 0u)
        << run.errors;
  }
  // A device (or a FIFO) is refused before any read: it might never end.
  const ScanhostRun device = RunScanhost(Scan({"--compare", "/dev/zero", "127.0.0.1-4"}));
  EXPECT_EQ(device.status, 2);
  EXPECT_EQ(
      device.errors.rfind("scanhost: --compare /dev/zero: cannot read: not a regular file", 0), 0u)
      << device.errors;
}

}  // namespace
