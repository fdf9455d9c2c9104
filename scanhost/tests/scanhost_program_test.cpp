// The scanhost program as a user runs it: output that survives hostile
// column texts, loading errors, usage errors, and Ctrl-C during a scan of
// addresses that never answer (in the test's own network namespace).
#include <gtest/gtest.h>

#include <signal.h>
#include "tests/support/case_name.h"

#include <unistd.h>

#include <limits.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "scanhost/tests/hostile_text.h"
#include "scanhost/tests/scanhost_process.h"
#include "scanhost/tests/scanhost_terminal.h"
#include "scanhost/tests/silent_link.h"
#include "tests/support/network_sandbox.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/snmp_agent.h"

namespace {

using Record = std::vector<std::string>;

// A strict RFC 4180 reader: CRLF-terminated records, quoted fields.
std::vector<Record> ReadCsv(const std::string& text) {
  std::vector<Record> records;
  Record record;
  std::string field;
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      record.push_back(field);
      field.clear();
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      record.push_back(field);
      field.clear();
      records.push_back(record);
      record.clear();
      ++i;
    } else {
      field += c;
    }
  }
  EXPECT_TRUE(field.empty() && record.empty() && !quoted) << "unterminated CSV";
  return records;
}

TEST(ScanhostOutput, HostileTextSurvivesCsv) {
  const ScanhostRun run = RunScanhost(
      {"-Pn", "-n", "--plugin", HOSTILE_MODULE, "--format", "csv", "127.0.0.3", "127.0.0.1"});
  ASSERT_EQ(run.status, 0) << run.errors;
  const std::vector<Record> expected{
      {"address", kHostileColumnName}, {"127.0.0.1", kHostileText}, {"127.0.0.3", kHostileText}};
  EXPECT_EQ(ReadCsv(run.output), expected);
}

TEST(ScanhostOutput, HostileTextSurvivesJson) {
  const ScanhostRun run = RunScanhost(
      {"-Pn", "-n", "--plugin", HOSTILE_MODULE, "--format", "json", "127.0.0.1", "127.0.0.2"});
  ASSERT_EQ(run.status, 0) << run.errors;
  // Control bytes escaped, the Latin-1 byte and FF turned into UTF-8, the
  // real UTF-8 character kept.
  const std::string text =
      "\"a,b \\\"q\\\"\\r\\nline2\\u0001\\u001b[31m\xc3\xa9|\xc3\xa9|\xc3\xbf\\\\\\t<end>\"";
  const std::string key = "\"Hostile, \\\"col\\\"\"";
  const std::string rows = "{\"rows\":[\n{\"address\":\"127.0.0.1\",\"cells\":{" + key + ":" +
                           text + "},\"values\":{}},\n{\"address\":\"127.0.0.2\",\"cells\":{" +
                           key + ":" + text + "},\"values\":{}}\n],\n\"scan\":{";
  EXPECT_EQ(run.output.substr(0, rows.size()), rows);
}

TEST(ScanhostOutput, HostileTextKeepsTheTableOneLinePerAddress) {
  const ScanhostRun run = RunScanhost({"-Pn", "-n", "--plugin", HOSTILE_MODULE, "127.0.0.1-3"});
  ASSERT_EQ(run.status, 0) << run.errors;
  const std::string row = "a,b \"q\"\\r\\nline2\\x01\\x1b[31m\\xe9|\xc3\xa9|\\xff\\\\\\t<end>";
  EXPECT_EQ(run.output, "Address    Hostile, \"col\"\n127.0.0.1  " + row + "\n127.0.0.2  " + row +
                            "\n127.0.0.3  " + row + "\n");
}

TEST(ScanhostOutput, TableCutsWideCellsOnlyWhenAsked) {
  const ScanhostRun run =
      RunScanhost({"-Pn", "-n", "--plugin", HOSTILE_MODULE, "--max-width", "10", "127.0.0.1"});
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.output, "Address    Hostile...\n127.0.0.1  a,b \"q\"...\n");
}

TEST(ScanhostPlugins, LoadingErrorsNameTheFileSkipThePluginAndFail) {
  const ScanhostRun run = RunScanhost({"--plugin", "/nonexistent/none.so", "--plugin",
                                       NO_FINALIZE_MODULE, "--plugin", REFUSING_MODULE, "--plugin",
                                       HOSTILE_MODULE, "--format", "csv", "-n", "127.0.0.1"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.errors.find("/nonexistent/none.so: cannot load"), std::string::npos) << run.errors;
  EXPECT_NE(run.errors.find(std::string(NO_FINALIZE_MODULE) + ": missing export Finalize"),
            std::string::npos)
      << run.errors;
  EXPECT_NE(run.errors.find(std::string(REFUSING_MODULE) + ": refused by its Info"),
            std::string::npos)
      << run.errors;
  // The plug-in that loaded still scans.
  EXPECT_EQ(ReadCsv(run.output).size(), 2u) << run.output;
}

TEST(ScanhostPlugins, DefaultFolderHoldsTheBuiltModules) {
  // One line per module.
  const ScanhostRun brief = RunScanhost({"--list-plugins"});
  EXPECT_EQ(brief.status, 0) << brief.errors;
  EXPECT_NE(brief.output.find("/plugins/agentlabel.so  SysDescr  Checks SNMP MIB SysDescr\n"),
            std::string::npos)
      << brief.output;
  EXPECT_EQ(std::count(brief.output.begin(), brief.output.end(), '\n'), 8) << brief.output;
  // -v: the whole record.
  const ScanhostRun run = RunScanhost({"--list-plugins", "-v"});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_NE(run.output.find("/plugins/agentlabel.so\n  Name:        SysDescr\n  Description: "
                            "SysDescr\n               Checks SNMP MIB SysDescr\n"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("\n  Interface:   level 216, the current plug-in interface, no "
                            "flags\n"),
            std::string::npos)
      << run.output;
}

// Installed as cmake --install lays it out: bin/scanhost finds
// lib/scanhost/plugins and names it without the "..".
TEST(ScanhostPlugins, InstalledFolderIsNamedCleanly) {
  ScratchDir dir("scanhost-installed");
  const std::filesystem::path root = dir.path();
  std::filesystem::create_directories(root / "bin");
  std::filesystem::create_directories(root / "lib/scanhost/plugins");
  std::filesystem::copy_file(SCANHOST_PROGRAM, root / "bin/scanhost");
  std::filesystem::create_symlink(AGENTLABEL_MODULE, root / "lib/scanhost/plugins/agentlabel.so");
  const std::string installed = (root / "bin/scanhost").string();
  const ScanhostRun run =
      RunScanhost({"--list-plugins"}, {}, {"sh", "-c", "shift; exec \"$0\" \"$@\"", installed});
  EXPECT_EQ(run.status, 0) << run.errors;
  char resolved[PATH_MAX];
  ASSERT_NE(realpath(dir.path().c_str(), resolved), nullptr);
  EXPECT_EQ(run.output.rfind(std::string(resolved) + "/lib/scanhost/plugins/agentlabel.so  ", 0),
            0u)
      << run.output;
  EXPECT_EQ(run.output.find("/../"), std::string::npos) << run.output;
}

struct UsageCase {
  std::string name;
  std::vector<std::string> arguments;
  int status;
  std::string message;  // a piece of standard error, or of output for 0
};

const UsageCase kUsage[] = {
    {"help", {"--help"}, 0, "Usage: scanhost"},
    {"version", {"--version"}, 0, "scanhost "},
    {"no_target", {}, 2, "no target"},
    {"bad_target", {"198.18.0.300"}, 2, "invalid target '198.18.0.300'"},
    {"reversed_range", {"198.18.0.9-1"}, 2, "ends before it starts"},
    {"slash0_without_allowance", {"0.0.0.0/0"}, 2, "--allow-large"},
    {"version_short", {"-V"}, 0, "scanhost "},
    {"unknown_option",
     {"--frobnicate", "127.0.0.1"},
     2,
     "scanhost: unknown option --frobnicate; scanhost --help lists the options\n"},
    {"near_miss_option",
     {"--formt", "csv", "127.0.0.1"},
     2,
     "scanhost: unknown option --formt (did you mean --format?)\n"},
    {"near_miss_with_value", {"--exlude=127.0.0.1", "127.0.0.1"}, 2, "did you mean --exclude?"},
    // Every unknown option, in the order given, each with the nearest one.
    {"unknown_options_in_order",
     {"--zzz", "--colums", "Name", "-y", "--port", "161", "127.0.0.1"},
     2,
     "scanhost: unknown options --zzz, --colums (did you mean --columns?), -y, --port (did you "
     "mean --snmp-port?); scanhost --help lists the options\n"},
    {"value_is_no_unknown_option",
     {"--threads", "-1", "--colums", "Name", "127.0.0.1"},
     2,
     "scanhost: unknown option --colums (did you mean --columns?)\n"},
    {"zero_threads", {"--threads", "0", "127.0.0.1"}, 2, "threads"},
    {"negative_threads", {"--threads", "-1", "127.0.0.1"}, 2, "scanhost: --threads"},
    {"too_many_threads",
     {"--threads", "99999999999999999999", "127.0.0.1"},
     2,
     "scanhost: --threads"},
    {"negative_max_width", {"--max-width", "-5", "127.0.0.1"}, 2, "scanhost: --max-width"},
    {"huge_max_width", {"--max-width", "65537", "127.0.0.1"}, 2, "scanhost: --max-width"},
    {"zero_text_size", {"--text-size", "0", "127.0.0.1"}, 2, "scanhost: --text-size"},
    {"text_size_not_a_number", {"--text-size", "1k", "127.0.0.1"}, 2, "scanhost: --text-size"},
    {"hex_target", {"0x7f.1"}, 2, "invalid target '0x7f.1': not an IPv4 address"},
    {"hex_whole_target", {"0x7f000001"}, 2, "invalid target '0x7f000001'"},
    {"hex_first_octet", {"0x7f.0.0.1"}, 2, "invalid target '0x7f.0.0.1'"},
    {"octal_looking_target", {"010.0.0.1"}, 2, "invalid target '010.0.0.1'"},
    {"short_target", {"127.1"}, 2, "invalid target '127.1'"},
    {"bad_target_in_list", {"127.0.0.1,127.1"}, 2, "invalid target '127.1'"},
    {"bad_exclusion",
     {"--exclude", "127.0.0.300", "127.0.0.1"},
     2,
     "--exclude: invalid target '127.0.0.300'"},
    {"unreadable_target_list",
     {"-iL", "/nonexistent/targets"},
     2,
     "scanhost: -iL: cannot read /nonexistent/targets"},
    {"unreadable_exclude_file",
     {"--exclude-file", "/nonexistent/x", "127.0.0.1"},
     2,
     "scanhost: --exclude-file: cannot read /nonexistent/x"},
    {"target_list_is_a_folder", {"-iL", "/"}, 2, "scanhost: -iL: cannot read /: Is a directory"},
    {"empty_target_list", {"-iL", EMPTY_TARGET_LIST}, 2, "no target given"},
    // A device is refused before any read: /dev/zero would never end.
    {"target_list_is_a_device",
     {"-n", "-iL", "/dev/zero", "127.0.0.1"},
     2,
     "scanhost: -iL: cannot read /dev/zero: not a regular file\n"},
    {"exclude_file_is_a_device",
     {"-n", "--exclude-file", "/dev/zero", "127.0.0.1"},
     2,
     "scanhost: --exclude-file: cannot read /dev/zero: not a regular file\n"},
    {"unknown_column",
     {"--plugin", HOSTILE_MODULE, "--columns", "Name,Nope", "127.0.0.1"},
     2,
     "--columns: no column named 'Nope'"},
    {"name_column_without_names",
     {"-n", "--plugin", HOSTILE_MODULE, "--columns", "Name", "127.0.0.1"},
     2,
     "-n leaves out Name"},
    {"jsonl_is_a_format", {"--format", "jsonl", "--help"}, 0, "jsonl"},
    {"unknown_format", {"--format", "xml", "127.0.0.1"}, 2, "xml"},
    {"unknown_only_column", {"--plugin", HOSTILE_MODULE, "--only", "Nope", "127.0.0.1"}, 2, "Nope"},
    {"unwritable_output",
     {"--plugin", HOSTILE_MODULE, "-o", "/nonexistent/out.csv", "127.0.0.1"},
     1,
     "scanhost: cannot write /nonexistent/out.csv: No such file or directory"},
    {"unreadable_vendor_file",
     {"--plugin", HARDWARE_MODULE, "--vendor-file", "/nonexistent/oui.txt", "127.0.0.1"},
     2,
     "scanhost: --vendor-file: cannot read /nonexistent/oui.txt: No such file or directory\n"},
    {"vendor_without_arp_mac",
     {"--plugin", HOSTILE_MODULE, "--columns", "Vendor", "127.0.0.1"},
     2,
     "--columns: no column named 'Vendor'"},
    {"vendor_file_without_entries",
     {"--plugin", HARDWARE_MODULE, "--vendor-file", SCAN_OUTPUT_SCHEMA, "127.0.0.1"},
     2,
     "scanhost: --vendor-file: " SCAN_OUTPUT_SCHEMA " holds no registry entries"},
    {"vendor_file_device",
     {"--plugin", HARDWARE_MODULE, "--vendor-file", VENDOR_FIXTURE, "--vendor-file", "/dev/null",
      "127.0.0.1"},
     2,
     "scanhost: --vendor-file: cannot read /dev/null: not a regular file\n"},
    {"vendor_file_endless",
     {"--plugin", HARDWARE_MODULE, "--vendor-file", "/dev/zero", "127.0.0.1"},
     2,
     "scanhost: --vendor-file: cannot read /dev/zero: not a regular file\n"},
    // -o: an extension that names no format, standard output once.
    {"output_xlsx",
     {"--plugin", HOSTILE_MODULE, "-o", "scan.xlsx", "127.0.0.1"},
     2,
     "scanhost: -o scan.xlsx: .xlsx names no output format; name the file .txt (table), .csv, "
     ".json, .jsonl, .html or .htm, or give the format with --format table|csv|json|jsonl|html\n"},
    {"output_xml",
     {"--plugin", HOSTILE_MODULE, "-o", "x.xml", "127.0.0.1"},
     2,
     "scanhost: -o x.xml: .xml names no output format; name the file .txt (table)"},
    {"standard_output_twice",
     {"--plugin", HOSTILE_MODULE, "-o", "-", "-o", "-", "127.0.0.1"},
     2,
     "scanhost: -o -: standard output named twice\n"},
    // nmap's habits: each gets one line that says what to do instead.
    {"nmap_xml",
     {"-oX", "out.xml", "127.0.0.1"},
     2,
     "scanhost: -oX: scanhost writes no XML; -o FILE.json"},
    {"nmap_normal",
     {"-oN", "out.nmap", "127.0.0.1"},
     2,
     "scanhost: -oN: write the table to a file with -o FILE.txt"},
    {"nmap_grepable",
     {"-oG", "out.gnmap", "127.0.0.1"},
     2,
     "scanhost: -oG: no grepable output; -o FILE.csv"},
    {"nmap_all_formats",
     {"-oA", "out", "127.0.0.1"},
     2,
     "scanhost: -oA: repeat -o, one file per format"},
    {"nmap_ipv6_flag",
     {"-6", "::1"},
     2,
     "scanhost: -6: IPv4 only: the modules' interface carries IPv4 addresses only"},
    {"nmap_ports",
     {"-p", "161", "127.0.0.1"},
     2,
     "scanhost: -p: scanhost scans no port list; --snmp-port PORT"},
    {"nmap_ports_joined",
     {"-p161,1161", "127.0.0.1"},
     2,
     "scanhost: -p: scanhost scans no port list"},
    {"nmap_ping_scan", {"-sn", "127.0.0.1"}, 2, "scanhost: -sn: discovery alone is --columns Ping"},
    {"nmap_list_scan",
     {"-sL", "127.0.0.1"},
     2,
     "scanhost: -sL: to list the targets with their names and send them nothing: -Pn --all "
     "--columns Name"},
    {"nmap_udp_scan", {"-sU", "127.0.0.1"}, 2, "scanhost: -sU: the SNMP columns ask every host"},
    {"nmap_timing", {"-T4", "127.0.0.1"}, 2, "scanhost: -T: no timing templates"},
    {"nmap_arp_ping", {"-PR", "127.0.0.1"}, 2, "scanhost: -PR: discovery asks by ARP"},
    {"nmap_syn_ping",
     {"-PS22,80", "127.0.0.1"},
     2,
     "scanhost: -P: discovery picks its probes by itself"},
    {"nmap_max_rate", {"--max-rate=100", "127.0.0.1"}, 2, "scanhost: --max-rate: --rate N"},
    {"nmap_exclude_file",
     {"--excludefile", "/nonexistent/x", "127.0.0.1"},
     2,
     "scanhost: --exclude-file: cannot read /nonexistent/x"},
    {"timeout", {"--timeout", "2", "127.0.0.1"}, 2, "scanhost: --timeout: --snmp-wait SECONDS"},
    {"fping_generate",
     {"-a", "-g", "198.18.0.0/24"},
     2,
     "scanhost: -g: give the range as a target"},
    {"arp_scan_interface", {"-I", "eth0", "127.0.0.1"}, 2, "scanhost: -I: -e IFACE (--interface)"},
    {"arp_scan_localnet", {"--localnet"}, 2, "scanhost: --localnet: give the subnet as a target"},
    {"snmp_version_joined",
     {"-v2c", "127.0.0.1"},
     2,
     "scanhost: -v: --snmp-version 1, 2c or 3 sets the SNMP version (scanhost's -v is --verbose)"},
    {"snmp_version_apart", {"-v", "1", "127.0.0.1"}, 2, "scanhost: -v: --snmp-version 1, 2c or 3"},
    {"snmp_version_3", {"-v3", "127.0.0.1"}, 2, "scanhost: -v: --snmp-version"},
    {"snmp_community",
     {"-c", "public", "127.0.0.1"},
     2,
     "scanhost: -c: the SNMP tools' community: --community NAME"},
    {"snmp_retries", {"-r", "3", "127.0.0.1"}, 2, "scanhost: -r: --snmp-retries N"},
    {"snmp_user", {"-u", "admin", "127.0.0.1"}, 2, "scanhost: -u: --snmp-user NAME"},
    {"snmp_level",
     {"-l", "authPriv", "127.0.0.1"},
     2,
     "scanhost: -l: the security level follows from what is given"},
    {"snmp_auth_protocol",
     {"-a", "SHA", "127.0.0.1"},
     2,
     "scanhost: -a: --snmp-auth-protocol PROTOCOL"},
    {"snmp_auth_protocol_joined",
     {"-aSHA-256", "127.0.0.1"},
     2,
     "scanhost: -a: --snmp-auth-protocol"},
    // The password joined to -A stays out of the answer.
    {"snmp_auth_password",
     {"-As3cr3t-pass", "127.0.0.1"},
     2,
     "scanhost: -A: --snmp-auth-password, or better PROBE_SNMP_AUTH_PASSWORD in the environment; "
     "in scanhost: scanhost 127.0.0.1, with PROBE_SNMP_AUTH_PASSWORD set in the environment\n"},
    {"snmp_priv_protocol",
     {"-x", "AES", "127.0.0.1"},
     2,
     "scanhost: -x: --snmp-priv-protocol PROTOCOL"},
    {"snmp_priv_password",
     {"-X", "s3cr3t-pass", "127.0.0.1"},
     2,
     "scanhost: -X: --snmp-priv-password"},
    {"address_with_port",
     {"198.18.0.10:1161"},
     2,
     "scanhost: invalid target '198.18.0.10:1161': a port is no part of a target; give 198.18.0.10 "
     "--snmp-port 1161 (the port the SNMP columns ask)\n"},
    {"port_zero",
     {"--snmp-port", "0", "127.0.0.1"},
     2,
     "scanhost: --snmp-port: give a port 1 to 65535\n"},
    {"port_too_high",
     {"--snmp-port", "65536", "127.0.0.1"},
     2,
     "scanhost: --snmp-port: give a port 1 to 65535\n"},
    {"port_not_a_number",
     {"--snmp-port", "snmp", "127.0.0.1"},
     2,
     "scanhost: --snmp-port: give a port"},
    // Our own -v, -a and -p stay ours.
    {"verbose_stays", {"-v", "--version"}, 0, "scanhost "},
    {"plugin_stays",
     {"-p", "/nonexistent/161.so", "127.0.0.1"},
     1,
     "/nonexistent/161.so: cannot load"},
    {"ipv6_target",
     {"::1"},
     2,
     "invalid target '::1': an IPv6 address; the modules' interface carries IPv4 addresses only"},
    {"ipv6_block", {"-n", "127.0.0.1,fe80::/64"}, 2, "invalid target 'fe80::/64': an IPv6 address"},
    {"format_against_extension",
     {"--plugin", HOSTILE_MODULE, "--format", "json", "-o", "out.csv", "127.0.0.1"},
     2,
     "scanhost: --format json, but -o out.csv names csv by its extension"},
    // Ranges as a person writes them.
    {"rate_zero", {"--rate", "0", "127.0.0.1"}, 2, "--rate: Value 0 not in range 0.001 to 1000000"},
    {"rate_not_a_number", {"--rate", "fast", "127.0.0.1"}, 2, "--rate: fast is not a number"},
    {"threads_range", {"--threads", "0", "127.0.0.1"}, 2, "not in range 1 to 65536"},
    // Column and plug-in names misspelt: the nearest suggested (any letter
    // case matches; see the habits).
    {"column_misspelt",
     {"--plugin", AGENTLABEL_MODULE, "--columns", "SysDesc", "127.0.0.1"},
     2,
     "did you mean 'SysDescr'?"},
    {"column_misspelt_in_lower_case",
     {"--plugin", AGENTLABEL_MODULE, "--columns", "sysdesc", "127.0.0.1"},
     2,
     "--columns: no column named 'sysdesc'; did you mean 'SysDescr'?"},
    {"only_misspelt",
     {"--plugin", AGENTLABEL_MODULE, "--only", "sysdesc", "127.0.0.1"},
     2,
     "--only: no column named 'sysdesc'; did you mean 'SysDescr'?"},
    {"options_misspelt",
     {"--plugin", AGENTLABEL_MODULE, "--options", "sysdesc"},
     2,
     "no loaded plug-in has the name 'sysdesc'; did you mean 'SysDescr'?"},
};

class UsageTable : public ::testing::TestWithParam<UsageCase> {};

TEST_P(UsageTable, ExitStatusAndMessage) {
  const UsageCase& row = GetParam();
  const ScanhostRun run = RunScanhost(row.arguments);
  EXPECT_EQ(run.status, row.status) << run.errors;
  const std::string& said = row.status == 0 ? run.output : run.errors;
  EXPECT_NE(said.find(row.message), std::string::npos) << said;
  // A usage error is one line, and it never repeats a password.
  if (row.status == 2) {
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  }
  EXPECT_EQ(said.find("s3cr3t"), std::string::npos) << said;
}

INSTANTIATE_TEST_SUITE_P(CommandLine, UsageTable, ::testing::ValuesIn(kUsage), CaseName());

// A community or password, given as an option (--opt VALUE, --opt=VALUE) or
// in the environment, reaches no output and no message: the command that
// JSON, JSON Lines and HTML record shows ****, and so does the closing line.
struct SecretCase {
  std::string name;
  std::vector<std::string> arguments;
  std::vector<std::string> environment;
  std::string format;
  std::vector<std::string> shown;  // pieces of the output and standard error
};

const std::string kSecretValues[] = {"c0mmunity-s3cret", "auth-s3cret-256", "priv-s3cret-aes",
                                     "env-c0mmunity"};

const std::vector<std::string> kVersion3Secrets{"--snmp-version",
                                                "3",
                                                "--snmp-user",
                                                "ops",
                                                "--snmp-auth-protocol",
                                                "SHA-256",
                                                "--snmp-auth-password",
                                                "auth-s3cret-256",
                                                "--snmp-priv-protocol",
                                                "AES",
                                                "--snmp-priv-password=priv-s3cret-aes",
                                                "--community",
                                                "c0mmunity-s3cret"};
const std::vector<std::string> kVersion3Masked{
    " --snmp-auth-password **** --snmp-priv-protocol AES --snmp-priv-password=**** --community "
    "**** ",
    "scanhost: --community ignored: SNMPv3 sends no community\n"};

const SecretCase kSecretCases[] = {
    {"json", kVersion3Secrets, {}, "json", kVersion3Masked},
    {"jsonl", kVersion3Secrets, {}, "jsonl", kVersion3Masked},
    {"html", kVersion3Secrets, {}, "html", kVersion3Masked},
    {"csv", kVersion3Secrets, {}, "csv", {kVersion3Masked[1]}},
    {"table", kVersion3Secrets, {}, "table", {kVersion3Masked[1]}},
    {"json_attached_community",
     {"--snmp-version", "2c", "--community=c0mmunity-s3cret"},
     {},
     "json",
     {" --community=**** ", "(SNMP version 2c, community ****, port 161"}},
    {"html_community",
     {"--community", "c0mmunity-s3cret"},
     {},
     "html",
     {"<dt>Command</dt><dd class=\"command\">scanhost ", " --community **** ",
      "(SNMP version 1, community ****, port 161"}},
    {"table_environment",
     {},
     {"PROBE_SNMP_COMMUNITY=env-c0mmunity"},
     "table",
     {"(SNMP version 1, community ****, port 161"}},
    {"jsonl_environment_v3",
     {"--snmp-version", "3", "--snmp-user", "ops", "--snmp-auth-protocol", "MD5"},
     {"PROBE_SNMP_AUTH_PASSWORD=auth-s3cret-256", "PROBE_SNMP_COMMUNITY=env-c0mmunity"},
     "jsonl",
     {"scanhost: PROBE_SNMP_COMMUNITY in the environment ignored: SNMPv3 sends no community\n"}},
};

class SecretTable : public ::testing::TestWithParam<SecretCase> {};

TEST_P(SecretTable, ShownAsStarsNeverAsThemselves) {
  const SecretCase& row = GetParam();
  std::vector<std::string> arguments = row.arguments;
  // Loopback's closed port: every call ends at once, unanswered.
  arguments.insert(arguments.end(), {"-Pn", "-n", "-v", "--plugin", AGENTLABEL_MODULE,
                                     "--snmp-wait", "0.2", "--format", row.format, "127.0.0.1"});
  const ScanhostRun run = RunScanhost(arguments, row.environment);
  ASSERT_EQ(run.status, 0) << run.errors;
  const std::string said = run.output + run.errors;
  for (const std::string& secret : kSecretValues)
    EXPECT_EQ(said.find(secret), std::string::npos) << secret << " in\n" << said;
  for (const std::string& piece : row.shown)
    EXPECT_NE(said.find(piece), std::string::npos) << piece << " not in\n" << said;
}

INSTANTIATE_TEST_SUITE_P(Formats, SecretTable, ::testing::ValuesIn(kSecretCases), CaseName());

// --help on 80 columns, in nmap's groups, every value named as a person
// would name it.
TEST(ScanhostHelp, FitsEightyColumnsInGroupsWithoutParserLeftovers) {
  const ScanhostRun run = RunScanhost({"--help"});
  ASSERT_EQ(run.status, 0) << run.errors;
  std::vector<std::string> headings;
  size_t start = 0;
  for (size_t end = run.output.find('\n'); end != std::string::npos;
       start = end + 1, end = run.output.find('\n', start)) {
    const std::string line = run.output.substr(start, end - start);
    EXPECT_LE(line.size(), 80u) << line;
    if (!line.empty() && line.back() == ':' &&
        line.find_first_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos)
      headings.push_back(line);
  }
  const std::vector<std::string> groups{"TARGETS:", "HOST DISCOVERY:", "COLUMNS AND PLUG-INS:",
                                        "SNMP:",    "OUTPUT:",         "TIMING AND PERFORMANCE:",
                                        "MISC:",    "EXAMPLES:"};
  EXPECT_EQ(headings, groups);
  for (const char* leftover : {"UINT", "INT ", "TEXT:", ":DIR", "FLOAT", "[1 - ", "VALUE",
                               "Excludes", "Needs", "REQUIRED"})
    EXPECT_EQ(run.output.find(leftover), std::string::npos) << leftover << "\n" << run.output;
  // Each group holds its own options.
  for (const std::vector<std::string>& order :
       std::vector<std::vector<std::string>>{{"TARGETS:", "  TARGET...", "  --input-list FILE"},
                                             {"HOST DISCOVERY:", "  --no-discovery"},
                                             {"SNMP:", "  --community NAME", "  --snmp-port PORT"},
                                             {"TIMING AND PERFORMANCE:", "  -t, --threads N"}}) {
    size_t at = 0;
    for (const std::string& piece : order) {
      at = run.output.find("\n" + piece, at);
      EXPECT_NE(at, std::string::npos) << piece;
      if (at == std::string::npos) break;
    }
  }
}

// An SNMP agent on another port than 161, reached through --snmp-port or
// PROBE_SNMP_PORT; with neither, the module asks 161, where nothing listens.
struct AgentPortCase {
  std::string name;
  std::vector<std::string> arguments;
  std::vector<std::string> environment;
  std::string cell;
};

const AgentPortCase kAgentPorts[] = {
    {"option", {"--snmp-port", "1161"}, {}, "Agent on 1161"},
    {"variable", {}, {"PROBE_SNMP_PORT=1161"}, "Agent on 1161"},
    {"option_over_variable", {"--snmp-port", "1161"}, {"PROBE_SNMP_PORT=161"}, "Agent on 1161"},
    {"default_port", {}, {}, ""},
};

class AgentPortTable : public ::testing::TestWithParam<AgentPortCase> {
 protected:
  static void SetUpTestSuite() {
    if (!PrivateNetworkReady()) return;
    agent = new SnmpAgent("127.0.0.9", "Agent on 1161", {}, "", "", 1161);
    agentUp = agent->WaitUntilAnswering();
  }
  static void TearDownTestSuite() {
    delete agent;
    agent = nullptr;
  }
  static SnmpAgent* agent;
  static bool agentUp;
};
SnmpAgent* AgentPortTable::agent = nullptr;
bool AgentPortTable::agentUp = false;

TEST_P(AgentPortTable, AnswersOnTheGivenPort) {
  if (!PrivateNetworkReady()) GTEST_SKIP() << PrivateNetworkProblem();
  ASSERT_TRUE(agentUp) << "snmpd did not answer on 1161; see " << agent->log();
  const AgentPortCase& row = GetParam();
  std::vector<std::string> arguments{
      "-Pn",         "-n", "-q",       "--all", "--plugin", AGENTLABEL_MODULE,
      "--snmp-wait", "2",  "--format", "csv"};
  arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
  arguments.push_back("127.0.0.9");
  const ScanhostRun run = RunScanhost(arguments, row.environment);
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.output, "address,SysDescr\r\n127.0.0.9," + row.cell + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(Ports, AgentPortTable, ::testing::ValuesIn(kAgentPorts), CaseName());

// --options of an SNMP column: the module's own text as it is, then the
// settings this run hands the modules, passwords masked.
TEST(ScanhostOptions, AnSnmpColumnListsTheSettingsItReads) {
  const ScanhostRun run =
      RunScanhost({"--plugin", AGENTLABEL_MODULE, "--options", "SysDescr", "--snmp-port", "1161",
                   "--snmp-version", "3", "--snmp-user", "watcher", "--snmp-auth-protocol", "SHA"},
                  {"PROBE_SNMP_COMMUNITY=lab", "PROBE_SNMP_AUTH_PASSWORD=s3cr3t-pass"});
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.output.rfind("SysDescr: There are no options for this plugin.\n"
                             "Settings the SNMP modules read at Init, as this run sets them:\n",
                             0),
            0u)
      << run.output;
  for (const std::string& line : std::vector<std::string>{
           "  PROBE_SNMP_COMMUNITY      --community           **** (the modules' own)\n",
           "  PROBE_SNMP_WAIT           --snmp-wait           0.45 (scanhost's own)\n",
           "  PROBE_SNMP_RETRIES        --snmp-retries        5 (scanhost's own)\n",
           "  PROBE_SNMP_VERSION        --snmp-version        3 (from --snmp-version)\n",
           "  PROBE_SNMP_USER           --snmp-user           watcher (from --snmp-user)\n",
           "  PROBE_SNMP_AUTH_PROTOCOL  --snmp-auth-protocol  SHA (from --snmp-auth-protocol)\n",
           "  PROBE_SNMP_AUTH_PASSWORD  --snmp-auth-password  **** (from the environment)\n",
           "  PROBE_SNMP_PRIV_PROTOCOL  --snmp-priv-protocol  (unset)\n",
           "  PROBE_SNMP_PRIV_PASSWORD  --snmp-priv-password  (unset)\n",
           "  PROBE_SNMP_PORT           --snmp-port           1161 (from --snmp-port)\n"})
    EXPECT_NE(run.output.find(line), std::string::npos) << line << run.output;
  EXPECT_EQ(run.output.find("s3cr3t"), std::string::npos) << run.output;
  // One of the wait and the retries given: the other stays scanhost's.
  const ScanhostRun waitOnly =
      RunScanhost({"--plugin", AGENTLABEL_MODULE, "--options", "SysDescr", "--snmp-wait", "2"});
  ASSERT_EQ(waitOnly.status, 0) << waitOnly.errors;
  for (const std::string& line : std::vector<std::string>{
           "  PROBE_SNMP_WAIT           --snmp-wait           2 (from --snmp-wait)\n",
           "  PROBE_SNMP_RETRIES        --snmp-retries        5 (scanhost's own)\n"})
    EXPECT_NE(waitOnly.output.find(line), std::string::npos) << line << waitOnly.output;
  // A column that reads none: its own text alone.
  const ScanhostRun other =
      RunScanhost({"--plugin", HOSTILE_MODULE, "--options", "Hostile, \"col\""});
  EXPECT_EQ(other.status, 0) << other.errors;
  EXPECT_EQ(other.output.find("PROBE_SNMP"), std::string::npos) << other.output;
}

// An address is listed when a plug-in column answered, unless --all.
TEST(ScanhostRows, SilentAddressesShowOnlyWithAll) {
  // Loopback has no SNMP agent: every SysDescr cell is empty.
  const ScanhostRun quiet =
      RunScanhost({"-Pn", "-n", "--plugin", AGENTLABEL_MODULE, "--format", "csv", "127.0.0.1-3"});
  ASSERT_EQ(quiet.status, 0) << quiet.errors;
  EXPECT_EQ(quiet.output, "address,SysDescr\r\n");
  const ScanhostRun all = RunScanhost(
      {"-Pn", "-n", "--all", "--plugin", AGENTLABEL_MODULE, "--format", "csv", "127.0.0.1-3"});
  ASSERT_EQ(all.status, 0) << all.errors;
  EXPECT_EQ(all.output, "address,SysDescr\r\n127.0.0.1,\r\n127.0.0.2,\r\n127.0.0.3,\r\n");
}

TEST(ScanhostTargets, ListFileCommasAndExclusions) {
  ScratchDir dir("scanhost-targets");
  const std::string list = dir.Write("targets", "# loopback\n127.0.0.4\n127.0.0.1-3, 127.0.0.9\n");
  const std::string skip = dir.Write("skip", "127.0.0.2 # not this one\n");
  const ScanhostRun run = RunScanhost({"-Pn", "-n", "--plugin", HOSTILE_MODULE, "--format", "jsonl",
                                       "-iL", list, "--exclude-file", skip, "--exclude",
                                       "127.0.0.9,127.0.0.4", "127.0.0.7,127.0.0.8"});
  ASSERT_EQ(run.status, 0) << run.errors;
  std::string addresses;
  for (size_t at = run.output.find("\"address\":\""); at != std::string::npos;
       at = run.output.find("\"address\":\"", at + 1))
    addresses += run.output.substr(at + 11, run.output.find('"', at + 11) - at - 11) + " ";
  EXPECT_EQ(addresses, "127.0.0.1 127.0.0.3 127.0.0.7 127.0.0.8 ") << run.output;
}

TEST(ScanhostVerbose, NamesTheModulesAndCountsEachColumn) {
  const ScanhostRun run =
      RunScanhost({"-v", "-q", "-n", "--plugin", HOSTILE_MODULE, "--plugin", AGENTLABEL_MODULE,
                   "--format", "csv", "--all", "127.0.0.1-2"});
  ASSERT_EQ(run.status, 0) << run.errors;
  for (const std::string& piece : std::vector<std::string>{
           "scanhost: loaded " + std::string(AGENTLABEL_MODULE) + " (column SysDescr)\n",
           "scanhost: loaded " + std::string(HOSTILE_MODULE) + " (column Hostile, \"col\")\n",
           "scanhost: column SysDescr: 0 of 2 addresses answered; 2 calls, ",
           "scanhost: column Hostile, \"col\": 2 of 2 addresses answered; 2 calls, "})
    EXPECT_NE(run.errors.find(piece), std::string::npos) << piece << "\n" << run.errors;
}

// The Vendor column beside ARP MAC in every format, from a small copy of the
// registry: the test module's .1 has Cisco's MA-L prefix, .2 a locally
// administered address (said so), .3 none, .4 an MA-M block.
struct VendorCase {
  std::string name;
  std::vector<std::string> arguments;
  std::string expected;
  bool whole;  // the whole output, else a piece of it
};

const VendorCase kVendors[] = {
    {"csv",
     {"--all", "--format", "csv"},
     "address,ARP MAC,Vendor\r\n127.0.0.1,00:00:0C:00:00:01,\"Cisco Systems, Inc\"\r\n"
     "127.0.0.2,02:00:0C:00:00:02,(locally administered)\r\n127.0.0.3,,\r\n"
     "127.0.0.4,20:85:93:A0:00:04,\"H3 Industries, Inc.\"\r\n",
     true},
    {"json",
     {"--all", "--format", "json"},
     "{\"rows\":[\n"
     "{\"address\":\"127.0.0.1\",\"cells\":{\"ARP MAC\":\"00:00:0C:00:00:01\",\"Vendor\":\"Cisco "
     "Systems, Inc\"},\"values\":{\"mac\":\"00:00:0C:00:00:01\"}},\n"
     "{\"address\":\"127.0.0.2\",\"cells\":{\"ARP "
     "MAC\":\"02:00:0C:00:00:02\",\"Vendor\":\"(locally "
     "administered)\"},\"values\":{\"mac\":\"02:00:0C:00:00:02\"}},\n"
     "{\"address\":\"127.0.0.3\",\"cells\":{\"ARP MAC\":\"\",\"Vendor\":\"\"},\"values\":{}},\n"
     "{\"address\":\"127.0.0.4\",\"cells\":{\"ARP MAC\":\"20:85:93:A0:00:04\",\"Vendor\":\"H3 "
     "Industries, Inc.\"},\"values\":{\"mac\":\"20:85:93:A0:00:04\"}}\n],\n",
     false},
    {"jsonl",
     {"--format", "jsonl"},
     "{\"address\":\"127.0.0.1\",\"cells\":{\"ARP MAC\":\"00:00:0C:00:00:01\",\"Vendor\":\"Cisco "
     "Systems, Inc\"},\"values\":{\"mac\":\"00:00:0C:00:00:01\"}}\n"
     "{\"address\":\"127.0.0.2\",\"cells\":{\"ARP "
     "MAC\":\"02:00:0C:00:00:02\",\"Vendor\":\"(locally "
     "administered)\"},\"values\":{\"mac\":\"02:00:0C:00:00:02\"}}\n"
     "{\"address\":\"127.0.0.4\",\"cells\":{\"ARP MAC\":\"20:85:93:A0:00:04\",\"Vendor\":\"H3 "
     "Industries, Inc.\"},\"values\":{\"mac\":\"20:85:93:A0:00:04\"}}\n{\"scan\":",
     false},
    {"table",
     {"--all"},
     "Address    ARP MAC            Vendor\n127.0.0.1  00:00:0C:00:00:01  Cisco Systems, Inc\n"
     "127.0.0.2  02:00:0C:00:00:02  (locally administered)\n127.0.0.3\n127.0.0.4  "
     "20:85:93:A0:00:04  H3 Industries, Inc.\n",
     true},
    {"html",
     {"--format", "html"},
     "<th>Address</th><th data-sought>ARP MAC</th><th data-sought>Vendor</th></tr></thead>\n"
     "<tbody>\n"
     "<tr id=\"a2130706433\" "
     "data-address=\"2130706433\"><td>127.0.0.1</td><td>00:00:0C:00:00:01</td>"
     "<td class=\"free\" tabindex=\"0\">Cisco Systems, Inc</td></tr>\n",
     false},
    // Vendor alone still asks ARP MAC, and lists what it found.
    {"vendor_alone",
     {"--columns", "Vendor", "--format", "csv"},
     "address,Vendor\r\n127.0.0.1,\"Cisco Systems, Inc\"\r\n127.0.0.2,(locally administered)\r\n"
     "127.0.0.4,\"H3 Industries, Inc.\"\r\n",
     true},
    {"only_vendor",
     {"--only", "Vendor", "--columns", "Vendor,ARP MAC", "--format", "csv"},
     "address,Vendor,ARP MAC\r\n127.0.0.1,\"Cisco Systems, Inc\",00:00:0C:00:00:01\r\n"
     "127.0.0.2,(locally administered),02:00:0C:00:00:02\r\n"
     "127.0.0.4,\"H3 Industries, Inc.\",20:85:93:A0:00:04\r\n",
     true},
};

class VendorTable : public ::testing::TestWithParam<VendorCase> {};

TEST_P(VendorTable, ShowsTheRegisteredOrganisation) {
  const VendorCase& row = GetParam();
  std::vector<std::string> arguments{
      "-Pn", "-n", "-q", "--plugin", HARDWARE_MODULE, "--vendor-file", VENDOR_FIXTURE};
  arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
  arguments.push_back("127.0.0.1-4");
  const ScanhostRun run = RunScanhost(arguments);
  ASSERT_EQ(run.status, 0) << run.errors;
  if (row.whole)
    EXPECT_EQ(run.output, row.expected);
  else
    EXPECT_NE(run.output.find(row.expected), std::string::npos) << run.output;
}

INSTANTIATE_TEST_SUITE_P(Formats, VendorTable, ::testing::ValuesIn(kVendors), CaseName());

// Without the registry the column stays blank, and -v says why, once.
TEST(ScanhostVendor, WithoutTheRegistryTheColumnIsBlankAndVerboseSaysWhy) {
  std::vector<std::string> launcher;
  if (access("/usr/share/ieee-data", F_OK) == 0) {
    if (geteuid() != 0)
      GTEST_SKIP() << "hiding the installed registry needs root (a mount namespace)";
    // An empty folder over the registry, seen by this run alone.
    launcher = {"unshare", "-m", "--",
                "sh",      "-c", "mount -t tmpfs none /usr/share/ieee-data && exec \"$0\" \"$@\""};
  }
  const ScanhostRun run = RunScanhost(
      {"-Pn", "-v", "-n", "-q", "--plugin", HARDWARE_MODULE, "--format", "csv", "127.0.0.1"}, {},
      launcher);
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.output, "address,ARP MAC,Vendor\r\n127.0.0.1,00:00:0C:00:00:01,\r\n");
  const std::string note =
      "scanhost: Vendor: cannot read /usr/share/ieee-data/oui36.txt: No such file or directory; "
      "/usr/share/ieee-data/mam.txt: No such file or directory; /usr/share/ieee-data/oui.txt: No "
      "such file or directory; the column stays blank (Debian's ieee-data package installs the "
      "registry, --vendor-file names a copy)\n";
  const size_t said = run.errors.find(note);
  EXPECT_NE(said, std::string::npos) << run.errors;
  EXPECT_EQ(run.errors.find("Vendor: cannot read", said + note.size()), std::string::npos)
      << run.errors;
}

// On a terminal every format shows the control bytes escaped; the CSV test
// above reads the exact bytes from a file.
struct TerminalCase {
  std::string name;
  std::vector<std::string> arguments;
  std::string expected;
};

const std::string kTerminalText =
    "a,b \"q\"\\r\\nline2\\x01\\x1b[31m\\xe9|\xc3\xa9|\\xff\\\\\\t<end>";

const TerminalCase kTerminal[] = {
    {"csv",
     {"--format", "csv"},
     "address,\"Hostile, \"\"col\"\"\"\r\n127.0.0.1,\"a,b "
     "\"\"q\"\"\\r\\nline2\\x01\\x1b[31m\\xe9|\xc3\xa9|\\xff\\\\\\t<end>\"\r\n"},
    {"json",
     {"--format", "json"},
     "{\"rows\":[\n{\"address\":\"127.0.0.1\",\"cells\":{\"Hostile, \\\"col\\\"\":\"a,b "
     "\\\"q\\\"\\r\\nline2\\u0001\\u001b[31m\xc3\xa9|\xc3\xa9|\xc3\xbf\\\\\\t<end>\"},\"values\":{}"
     "}\n],\n\"scan\":{"},
    {"table_fits_40_columns",
     {"--format", "table"},
     "Address    Hostile, \"col\"\n127.0.0.1  a,b \"q\"\\r\\nline2\\x01\\x1b[3...\n"},
    {"table_max_width_wins",
     {"--max-width", "12"},
     "Address    Hostile, ...\n127.0.0.1  a,b \"q\"\\r...\n"},
};

class TerminalTable : public ::testing::TestWithParam<TerminalCase> {};

TEST_P(TerminalTable, ControlBytesShowEscaped) {
  const TerminalCase& row = GetParam();
  std::vector<std::string> arguments{"-Pn", "-n", "-q", "--plugin", HOSTILE_MODULE};
  arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
  arguments.push_back("127.0.0.1");
  const ScanhostRun run = RunScanhostOnTerminal(arguments, 40);
  EXPECT_EQ(run.status, 0) << run.output;
  // JSON ends with the run's record, whose times and command vary.
  EXPECT_EQ(row.name == "json" ? run.output.substr(0, row.expected.size()) : run.output,
            row.expected);
}

INSTANTIATE_TEST_SUITE_P(Formats, TerminalTable, ::testing::ValuesIn(kTerminal), CaseName());

// The SNMP column waits its full 10 seconds for every address of
// 198.18.1.0/24.
class SilentNetwork : public SilentLinkTest {
 protected:
  SilentNetwork() : SilentLinkTest("silent0", "198.18.1.1/24") {}
};

// Ctrl-C, SIGTERM and a hang-up (a closed terminal or session) all stop the
// scan at once, write the rows so far and close the format.
struct InterruptCase {
  std::string name;
  int signal;
  std::string format;
  std::string row;     // how the output shows a finished address, "%" for its last octet
  std::string ending;  // how the output ends
};

const InterruptCase kInterrupts[] = {
    {"sigint_csv", SIGINT, "csv", "127.0.0.%,\r\n", "127.0.0.8,\r\n"},
    {"sigterm_json", SIGTERM, "json", "{\"address\":\"127.0.0.%\",\"cells\":{\"SysDescr\":\"\"}",
     "\"interrupted\":true,\"unfinished\":[\"198.18.1.2-198.18.1.17\"]}}\n"},
    {"sighup_json", SIGHUP, "json", "{\"address\":\"127.0.0.%\",\"cells\":{\"SysDescr\":\"\"}",
     "\"interrupted\":true,\"unfinished\":[\"198.18.1.2-198.18.1.17\"]}}\n"},
    {"sighup_table", SIGHUP, "table", "127.0.0.%\n", "127.0.0.8\n"},
};

class InterruptTable : public SilentNetwork, public ::testing::WithParamInterface<InterruptCase> {};

TEST_P(InterruptTable, EndsAtOnceWithTheRowsSoFar) {
  const InterruptCase& row = GetParam();
  // Two workers: the eight loopback addresses (port closed) end at once, then
  // both workers wait on silent addresses when the signal comes.
  ScanhostProcess scan({"-Pn", "--plugin", AGENTLABEL_MODULE, "--threads", "2", "--format",
                        row.format, "-q", "--all", "-n", "127.0.0.1-8", "198.18.1.2-17"});
  if (row.format == "table") {
    // The table shows only at the end: its loopback rows take milliseconds,
    // the silent ones 10 s each.
    sleep(2);
  } else {
    ASSERT_TRUE(scan.WaitForOutput("127.0.0.8", 10)) << scan.Output() << scan.Errors();
  }
  scan.Signal(row.signal);
  // The calls in flight are not waited for: the end comes well before their
  // 10-second wait.
  EXPECT_EQ(scan.Wait(8), 128 + row.signal) << scan.Errors();
  const std::string output = scan.Output();
  for (int host = 1; host <= 8; ++host) {
    std::string shown = row.row;
    shown.replace(shown.find('%'), 1, std::to_string(host));
    EXPECT_NE(output.find(shown), std::string::npos) << shown << "\n" << output;
  }
  // No row for the silent addresses (JSON's record names them as targets).
  EXPECT_EQ(output.find("\n198.18.1."), std::string::npos) << output;
  EXPECT_EQ(output.find("\"address\":\"198.18.1."), std::string::npos) << output;
  EXPECT_GE(output.size(), row.ending.size());
  EXPECT_EQ(output.substr(output.size() - std::min(output.size(), row.ending.size())), row.ending)
      << output;
  EXPECT_NE(scan.Errors().find("interrupted: 16 of 24 addresses left unfinished"),
            std::string::npos)
      << scan.Errors();
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptTable, ::testing::ValuesIn(kInterrupts), CaseName());

TEST_F(SilentNetwork, JsonLinesHoldWholeObjectsAfterAnInterrupt) {
  ScanhostProcess scan({"-Pn", "--plugin", AGENTLABEL_MODULE, "--plugin", HOSTILE_MODULE,
                        "--threads", "2", "--format", "jsonl", "-q", "--all", "-n", "127.0.0.1-8",
                        "198.18.1.2-17"});
  ASSERT_TRUE(scan.WaitForOutput("\"127.0.0.8\"", 10)) << scan.Output() << scan.Errors();
  scan.Signal(SIGINT);
  EXPECT_EQ(scan.Wait(40), 130) << scan.Errors();
  const std::string output = scan.Output();
  ASSERT_FALSE(output.empty());
  EXPECT_EQ(output.back(), '\n');
  // Whole row objects, then the closing record of the run.
  size_t lines = 0;
  for (size_t start = 0; start < output.size(); ++lines) {
    const size_t end = output.find('\n', start);
    const std::string line = output.substr(start, end - start);
    if (end + 1 == output.size())
      EXPECT_EQ(line.rfind("{\"scan\":{", 0), 0u) << line;
    else
      EXPECT_EQ(line.rfind("{\"address\":\"", 0), 0u) << line;
    EXPECT_EQ(line.back(), '}') << line;
    start = end + 1;
  }
  EXPECT_GE(lines, 9u);
  EXPECT_NE(output.find("\"interrupted\":true,\"unfinished\":[\"198.18.1.2-198.18.1.17\"]}}\n"),
            std::string::npos)
      << output;
}

}  // namespace
