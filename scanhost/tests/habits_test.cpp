// The habits admins bring from nmap, fping, arp-scan and net-snmp, each a
// case run through the whole program: what they type, and what scanhost
// does with it. Cases marked `agent` run against a real snmpd on loopback
// that knows the SNMPv3 user ops (and the community varnek).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "scanhost/tests/scanhost_process.h"
#include "scanhost/tests/scanhost_terminal.h"
#include "tests/support/case_name.h"
#include "tests/support/network_sandbox.h"
#include "tests/support/snmp_agent.h"

namespace {

struct HabitCase {
  std::string name;
  std::vector<std::string> arguments;
  int status;
  std::vector<std::string> said;    // pieces of standard output and error
  std::vector<std::string> unsaid;  // pieces that must appear in neither
  std::vector<std::string> environment = {};
  bool agent = false;           // a v3 snmpd on 127.0.0.1
  unsigned short terminal = 0;  // columns of a pseudo-terminal; 0: pipes
};

const std::vector<std::string> kV3 = {
    "--snmp-version",       "3",       "--snmp-user",          "ops",
    "--snmp-auth-protocol", "SHA-256", "--snmp-priv-protocol", "AES"};

std::vector<std::string> With(std::vector<std::string> first,
                              const std::vector<std::string>& then) {
  first.insert(first.end(), then.begin(), then.end());
  return first;
}

// What the net-snmp flags below meant, as scanhost takes it.
const char kOfferedV3[] =
    "; in scanhost: scanhost --snmp-version 3 --snmp-user ops --snmp-auth-protocol SHA "
    "--snmp-priv-protocol AES 127.0.0.1, with PROBE_SNMP_AUTH_PASSWORD and "
    "PROBE_SNMP_PRIV_PASSWORD set in the environment\n";

const HabitCase kHabits[] = {
    // net-snmp's -t 1 keeps its retries: a wait alone keeps scanhost's.
    {"wait_alone_keeps_the_retries",
     {"--snmp-wait", "1", "--plugin", AGENTLABEL_MODULE, "--options", "SysDescr"},
     0,
     {"1 (from --snmp-wait)", "PROBE_SNMP_RETRIES", "5 (scanhost's own)"},
     {}},
    {"wait_alone_shown_by_verbose",
     {"-v", "-n", "-Pn", "--snmp-wait", "1", "--plugin", AGENTLABEL_MODULE, "127.0.0.1"},
     0,
     {"scanhost: SNMP columns: SNMP version 1, community varnek (the default), port 161, wait 1 "
      "s, 5 retries\n"},
     {},
     {},
     true},
    {"retries_alone_keep_the_wait",
     {"--snmp-retries", "2", "--plugin", AGENTLABEL_MODULE, "--options", "SysDescr"},
     0,
     {"2 (from --snmp-retries)", "0.45 (scanhost's own)"},
     {}},
    // snmpget exits 1 when the login fails: so does a v3 scan with no answer.
    {"v3_wrong_password_fails",
     With({"-n", "-Pn", "--snmp-wait", "1", "--plugin", AGENTLABEL_MODULE, "127.0.0.1"}, kV3),
     1,
     {"scanhost: SNMPv3: authentication failure for user 'ops' at 1 address"},
     {"not-the-secret"},
     {"PROBE_SNMP_AUTH_PASSWORD=not-the-secret", "PROBE_SNMP_PRIV_PASSWORD=priv-secret-aes"},
     true},
    {"v3_unknown_user_fails",
     {"-n", "-Pn", "--plugin", AGENTLABEL_MODULE, "--snmp-version", "3", "--snmp-user", "nobody",
      "--snmp-auth-protocol", "SHA-256", "--snmp-priv-protocol", "AES", "127.0.0.1"},
     1,
     {"scanhost: SNMPv3: unknown user name 'nobody' at 1 address"},
     {},
     {"PROBE_SNMP_AUTH_PASSWORD=auth-secret-256", "PROBE_SNMP_PRIV_PASSWORD=priv-secret-aes"},
     true},
    {"v3_login_taken_succeeds",
     With({"-n", "-Pn", "--plugin", AGENTLABEL_MODULE, "127.0.0.1"}, kV3),
     0,
     {"127.0.0.1  Agent of ops", "1 answered, 1 SNMP agent\n"},
     {"SNMPv3:"},
     {"PROBE_SNMP_AUTH_PASSWORD=auth-secret-256", "PROBE_SNMP_PRIV_PASSWORD=priv-secret-aes"},
     true},
    // Column and plug-in names in any letter case; a misspelling answered
    // with the nearest name.
    {"columns_in_any_case",
     {"-n", "-Pn", "-q", "--plugin", HARDWARE_MODULE, "--vendor-file", VENDOR_FIXTURE, "--columns",
      "arp mac,vendor", "--format", "csv", "127.0.0.1"},
     0,
     {"address,ARP MAC,Vendor\r\n127.0.0.1,00:00:0C:00:00:01,\"Cisco Systems, Inc\"\r\n"},
     {}},
    {"only_in_any_case",
     {"-n", "-Pn", "-q", "--plugin", HARDWARE_MODULE, "--vendor-file", VENDOR_FIXTURE, "--only",
      "VENDOR", "--format", "csv", "127.0.0.3-4"},
     0,
     {"127.0.0.4,20:85:93:A0:00:04,\"H3 Industries, Inc.\"\r\n"},
     {"127.0.0.3"}},
    {"options_in_any_case",
     {"--plugin", AGENTLABEL_MODULE, "--options", "sysdescr"},
     0,
     {"Settings the SNMP modules read at Init"},
     {}},
    {"options_misspelt_suggests",
     {"--plugin", AGENTLABEL_MODULE, "--options", "sysdscr"},
     2,
     {"no loaded plug-in has the name 'sysdscr'; did you mean 'SysDescr'?"},
     {}},
    // Several tools' flags: all named at once, with the command that does
    // what they meant; no secret repeated.
    {"net_snmp_flags_all_at_once",
     {"-v3", "-u", "ops", "-l", "authPriv", "-a", "SHA", "-A", "s3cr3t-auth", "-x", "AES", "-X",
      "s3cr3t-priv", "127.0.0.1"},
     2,
     {"scanhost: -v: --snmp-version", "; -u: --snmp-user NAME", "; -l: the security level",
      "; -a: --snmp-auth-protocol", "; -A: --snmp-auth-password", "; -x: --snmp-priv-protocol",
      "; -X: --snmp-priv-password", kOfferedV3},
     {"s3cr3t"}},
    {"net_snmp_flags_bare",
     {"-u", "-l", "-a", "-A", "-x", "-X", "127.0.0.1"},
     2,
     {"scanhost: -u: ", "; -l: ", "; -a: ", "; -A: ", "; -x: ", "; -X: "},
     {}},
    {"mixed_tools",
     {"-sn", "-I", "eth0", "-T4", "198.18.0.0/24"},
     2,
     {"scanhost: -sn: discovery alone", "; -I: -e IFACE", "; -T: no timing templates",
      "; in scanhost: scanhost --columns Ping -e eth0 198.18.0.0/24\n"},
     {}},
    // One letter, two tools: each answered for what its tool means by it.
    {"snmp_community_and_version",
     {"-c", "public", "-v2c", "127.0.0.1"},
     2,
     {"scanhost: -c: the SNMP tools' community", "; -v: --snmp-version",
      "; in scanhost: scanhost --snmp-version 2c 127.0.0.1, with PROBE_SNMP_COMMUNITY set in the "
      "environment\n"},
     {"fping", "discovery asks", "public"}},
    {"fping_count",
     {"-c", "3", "-g", "198.18.0.0/24"},
     2,
     {"scanhost: -c: fping's count of pings", "; -g: give the range as a target",
      "; in scanhost: scanhost 198.18.0.0/24\n"},
     {"community"}},
    // Format names in any letter case; a misspelt one answered with the nearest.
    {"format_in_any_case",
     {"--format", "CSV", "--plugin", HOSTILE_MODULE, "-Pn", "-n", "-q", "127.0.0.1"},
     0,
     {"address,"},
     {}},
    {"format_misspelt_suggests",
     {"--format", "jsn", "127.0.0.1"},
     2,
     {"scanhost: --format: jsn is no format (table, csv, json, jsonl, html); did you mean json?"},
     {}},
    // A format's name as -o's file.
    {"output_named_as_format",
     {"-o", "json", "127.0.0.1"},
     2,
     {"scanhost: -o json: that is a format's name, not a file's; --format json writes json to "
      "standard output, -o FILE.json to a file\n"},
     {}},
    {"output_letter_as_nmap_writes_it",
     {"-oJ", "x"},
     2,
     {"scanhost: -o J: that is a format's name, not a file's; --format json"},
     {}},
    // A value after an option that takes one is its value, whatever it
    // looks like; no message repeats it.
    {"password_starting_with_another_tools_flag",
     With({"--snmp-auth-password", "-As3cr3tA3", "--snmp-priv-password", "-Ts3cr3tT3", "--plugin",
           AGENTLABEL_MODULE, "--options", "SysDescr"},
          kV3),
     0,
     {"PROBE_SNMP_AUTH_PASSWORD", "****"},
     {"s3cr3t", "-As", "-Ts"}},
    {"community_starting_with_dash_c",
     {"--community", "-cs3cr3t", "--frobnicate", "127.0.0.1"},
     2,
     {"scanhost: unknown option --frobnicate"},
     {"s3cr3t", "-cs"}},
    {"short_secret_joined_is_no_habit",
     {"--community=-As3cr3t", "--plugin", AGENTLABEL_MODULE, "--options", "SysDescr"},
     0,
     {"PROBE_SNMP_COMMUNITY"},
     {"s3cr3t"}},
    // Help that ends with examples, and a short plug-in list.
    {"help_ends_with_examples",
     {"--help"},
     0,
     {"\nEXAMPLES:\n  scanhost 192.0.2.0/24\n",
      "  scanhost -n --columns 'ARP MAC,Vendor' 192.0.2.0/24\n"},
     {}},
    {"plugin_list_one_line_each",
     {"--plugin", AGENTLABEL_MODULE, "--plugin", AGENTCLOCK_MODULE, "--list-plugins"},
     0,
     {"agentlabel.so  SysDescr  Checks SNMP MIB SysDescr\n"},
     {"Author:", "Interface:"}},
    {"plugin_list_whole_under_verbose",
     {"-v", "--plugin", AGENTLABEL_MODULE, "--list-plugins"},
     0,
     {"  Name:        SysDescr\n", "  Author:      "},
     {}},
    // On a short terminal the closing line repeats what the table left out,
    // and counts the SNMP agents apart from the other answers.
    {"closing_line_on_a_short_terminal",
     {"-n", "-Pn", "--snmp-wait", "1", "--snmp-retries", "0", "--plugin", AGENTLABEL_MODULE,
      "--plugin", AGENTCLOCK_MODULE, "--plugin", HARDWARE_MODULE, "--vendor-file", VENDOR_FIXTURE,
      "127.0.0.1-2"},
     0,
     {"2 addresses scanned in ", ", 2 answered, 1 SNMP agent; left out ",
      " to fit 40 columns (see all: -o FILE.csv)"},
     {},
     {},
     true,
     40},
};

class HabitTable : public ::testing::TestWithParam<HabitCase> {};

TEST_P(HabitTable, WhatTheyTypedAndWhatScanhostDoes) {
  const HabitCase& row = GetParam();
  std::unique_ptr<SnmpAgent> agent;
  if (row.agent) {
    if (!PrivateNetworkReady()) GTEST_SKIP() << PrivateNetworkProblem();
    agent = std::make_unique<SnmpAgent>(
        "127.0.0.1", "Agent of ops", std::vector<std::string>{}, "",
        "createUser ops SHA-256 \"auth-secret-256\" AES \"priv-secret-aes\"\nrouser ops priv\n");
    ASSERT_TRUE(agent->WaitUntilAnswering()) << "see " << agent->log();
  }
  const ScanhostRun run = row.terminal != 0
                              ? RunScanhostOnTerminal(row.arguments, row.terminal, row.environment)
                              : RunScanhost(row.arguments, row.environment);
  const std::string said = run.output + run.errors;
  EXPECT_EQ(run.status, row.status) << said;
  for (const std::string& piece : row.said)
    EXPECT_NE(said.find(piece), std::string::npos) << "missing: " << piece << "\n" << said;
  for (const std::string& piece : row.unsaid)
    EXPECT_EQ(said.find(piece), std::string::npos) << "present: " << piece << "\n" << said;
  // A usage error is one line.
  if (row.status == 2) {
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  }
}

INSTANTIATE_TEST_SUITE_P(Habits, HabitTable, ::testing::ValuesIn(kHabits), CaseName());

}  // namespace
