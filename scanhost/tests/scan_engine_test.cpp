// The scan engine seen from the command line: a module that crashes or
// calls exit, a module whose Init fails, an output that fails, the SNMP
// settings (the command line over the environment), scans under a small descriptor limit, and one
// agent asked by a whole /24 (in the test's own network namespace).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "scanhost/tests/scanhost_process.h"
#include "scanhost/tests/silent_link.h"
#include "tests/support/case_name.h"
#include "tests/support/network_sandbox.h"
#include "tests/support/snmp_agent.h"

namespace {

size_t Count(const std::string& text, const std::string& piece) {
  size_t count = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
    ++count;
  return count;
}

struct CrashCase {
  std::string name;
  std::string module;
  std::vector<std::string> targets;
  int status;
  std::string line;
};

const CrashCase kCrashes[] = {
    {"segfault",
     CRASHING_MODULE,
     {"127.0.0.1-3"},
     128 + SIGSEGV,
     "scanhost: module " CRASHING_MODULE " crashed (SIGSEGV) while scanning 127.0.0.3\n"},
    {"abort",
     CRASHING_MODULE,
     {"127.0.0.1-2", "127.0.0.4"},
     128 + SIGABRT,
     "scanhost: module " CRASHING_MODULE " crashed (SIGABRT) while scanning 127.0.0.4\n"},
    // exit(0) inside Scan would end the scan as a success without its rows.
    {"exit",
     EXITING_MODULE,
     {"127.0.0.1-5"},
     1,
     "scanhost: module " EXITING_MODULE " called exit while scanning 127.0.0.3; the scan is "
     "unfinished\n"},
};

class CrashTable : public ::testing::TestWithParam<CrashCase> {};

TEST_P(CrashTable, OneLineNamesModuleAndAddressAndTheRowsWrittenStay) {
  const CrashCase& row = GetParam();
  // One worker: the addresses before the crash are scanned and written first.
  std::vector<std::string> arguments{"--plugin", row.module, "--threads", "1",
                                     "--format", "csv",      "-q",        "-n"};
  arguments.insert(arguments.end(), row.targets.begin(), row.targets.end());
  const ScanhostRun run = RunScanhost(arguments);
  EXPECT_EQ(run.status, row.status) << run.errors;
  EXPECT_NE(run.errors.find(row.line), std::string::npos) << run.errors;
  EXPECT_NE(run.output.find("127.0.0.1,"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("127.0.0.2,"), std::string::npos) << run.output;
}

INSTANTIATE_TEST_SUITE_P(Modules, CrashTable, ::testing::ValuesIn(kCrashes), CaseName());

// An output that cannot be written ends the run at its first write, not
// after the whole scan. The tracing module names each address it is given
// on standard error, 50 ms each.
struct OutputFailureCase {
  std::string name;
  std::string format;
  std::string scanned;     // an address whose Scan must have run, or ""
  std::string notScanned;  // one whose Scan must not have run, or ""
};

const OutputFailureCase kOutputFailures[] = {
    // The heading is the first write: nothing is scanned.
    {"csv", "csv", "", "Scan 127.0.0.1\n"},
    {"json", "json", "", "Scan 127.0.0.1\n"},
    {"html", "html", "", "Scan 127.0.0.1\n"},
    // The first row is the first write.
    {"jsonl", "jsonl", "Scan 127.0.0.1\n", "Scan 127.0.0.20\n"},
    // The table's first write is its end.
    {"table", "table", "Scan 127.0.0.20\n", ""},
};

class OutputFailureTable : public ::testing::TestWithParam<OutputFailureCase> {};

TEST_P(OutputFailureTable, EndsAtTheFirstWriteWithTheReason) {
  const OutputFailureCase& row = GetParam();
  const ScanhostRun run = RunScanhost({"--plugin", TRACING_MODULE, "--threads", "1", "--format",
                                       row.format, "-o", "/dev/full", "-q", "-n", "127.0.0.1-20"});
  EXPECT_EQ(run.status, 1) << run.errors;
  // Written in place: a device is never replaced by a file renamed over it.
  struct stat device {};
  ASSERT_EQ(stat("/dev/full", &device), 0);
  EXPECT_TRUE(S_ISCHR(device.st_mode)) << "/dev/full is no longer a device";
  const std::string message = "scanhost: cannot write /dev/full: No space left on device\n";
  const size_t said = run.errors.find(message);
  EXPECT_NE(said, std::string::npos) << run.errors;
  EXPECT_EQ(run.errors.find(message, said + 1), std::string::npos) << "said once\n" << run.errors;
  if (!row.scanned.empty()) {
    EXPECT_NE(run.errors.find(row.scanned), std::string::npos) << run.errors;
  }
  if (!row.notScanned.empty()) {
    EXPECT_EQ(run.errors.find(row.notScanned), std::string::npos) << run.errors;
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, OutputFailureTable, ::testing::ValuesIn(kOutputFailures),
                         CaseName());

TEST(ScanhostInit, AFailedInitNamesTheModuleAndStopsBeforeAnyScan) {
  const ScanhostRun run = RunScanhost({"--plugin", HOSTILE_MODULE, "--plugin", INIT_FAILING_MODULE,
                                       "--format", "csv", "-q", "-n", "-n", "127.0.0.1"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.errors.find(std::string(INIT_FAILING_MODULE) + ": its Init failed"),
            std::string::npos)
      << run.errors;
  EXPECT_EQ(run.output, "");
}

struct SettingCase {
  std::string name;
  std::vector<std::string> arguments;
  std::string message;
  std::vector<std::string> environment = {};  // "NAME=value"
};

// The v3 settings but the passwords, as options.
const std::vector<std::string> kVersion3User{"--snmp-version",       "3",  "--snmp-user", "ops",
                                             "--snmp-auth-protocol", "MD5"};

const SettingCase kSettings[] = {
    {"empty_community", {"--community", ""}, "scanhost: --community: the community is empty"},
    {"long_community", {"--community", std::string(256, 'c')}, "longer than 255 bytes"},
    {"zero_wait", {"--snmp-wait", "0"}, "scanhost: --snmp-wait: give seconds above 0"},
    {"long_wait", {"--snmp-wait", "60.5"}, "at most 60"},
    {"fine_wait", {"--snmp-wait", "0.0001"}, "at most 3 decimals"},
    {"negative_retries", {"--snmp-retries", "-1"}, "scanhost: --snmp-retries: give a whole number"},
    {"many_retries", {"--snmp-retries", "11"}, "0 to 10"},
    {"version_two",
     {"--snmp-version", "2"},
     "scanhost: --snmp-version (PROBE_SNMP_VERSION): give 1, 2c or 3"},
    {"user_below_three",
     {"--snmp-user", "ops"},
     "scanhost: --snmp-user (PROBE_SNMP_USER): only with --snmp-version 3"},
    {"three_without_user",
     {"--snmp-version", "3"},
     "scanhost: --snmp-user (PROBE_SNMP_USER): SNMPv3 needs a user"},
    {"unknown_auth",
     {"--snmp-version", "3", "--snmp-user", "ops", "--snmp-auth-protocol", "SHA3",
      "--snmp-auth-password", "12345678"},
     "scanhost: --snmp-auth-protocol (PROBE_SNMP_AUTH_PROTOCOL): give MD5, SHA"},
    {"short_auth_password",
     {"--snmp-version", "3", "--snmp-user", "ops", "--snmp-auth-protocol", "MD5",
      "--snmp-auth-password", "1234567"},
     "scanhost: --snmp-auth-password (PROBE_SNMP_AUTH_PASSWORD): give 8 to 255 characters"},
    {"priv_without_auth",
     {"--snmp-version", "3", "--snmp-user", "ops", "--snmp-priv-protocol", "AES",
      "--snmp-priv-password", "12345678"},
     "scanhost: --snmp-priv-protocol (PROBE_SNMP_PRIV_PROTOCOL)"},
    {"short_priv_password",
     {"--snmp-version", "3", "--snmp-user", "ops", "--snmp-auth-protocol", "MD5",
      "--snmp-auth-password", "12345678", "--snmp-priv-protocol", "DES", "--snmp-priv-password",
      "short"},
     "scanhost: --snmp-priv-password (PROBE_SNMP_PRIV_PASSWORD): give 8 to 255 characters"},
    {"zero_rate", {"--rate", "0"}, "--rate"},
    // The environment alone: checked as the options are, the variable named.
    {"variable_empty_community",
     {},
     "scanhost: PROBE_SNMP_COMMUNITY in the environment: the community is empty",
     {"PROBE_SNMP_COMMUNITY="}},
    {"variable_100k_community",
     {},
     "scanhost: PROBE_SNMP_COMMUNITY in the environment: the community is longer than 255 bytes",
     {"PROBE_SNMP_COMMUNITY=" + std::string(size_t{100} * 1024, 'c')}},
    {"variable_zero_wait",
     {},
     "scanhost: PROBE_SNMP_WAIT in the environment: give seconds above 0",
     {"PROBE_SNMP_WAIT=0"}},
    {"variable_empty_retries",
     {},
     "scanhost: PROBE_SNMP_RETRIES in the environment: give a whole number 0 to 10",
     {"PROBE_SNMP_RETRIES="}},
    {"variable_version_two",
     {},
     "scanhost: PROBE_SNMP_VERSION in the environment: give 1, 2c or 3",
     {"PROBE_SNMP_VERSION=2"}},
    {"variable_short_auth_password",
     kVersion3User,
     "scanhost: PROBE_SNMP_AUTH_PASSWORD in the environment: give 8 to 255 characters",
     {"PROBE_SNMP_AUTH_PASSWORD=sh0rt!"}},
    {"variable_priv_password_alone",
     kVersion3User,
     "scanhost: --snmp-auth-password (PROBE_SNMP_AUTH_PASSWORD): give 8 to 255 characters",
     {"PROBE_SNMP_PRIV_PASSWORD=priv-secret-aes"}},
    // The command line's own contradiction is still refused.
    {"option_below_three_beside_variable",
     {"--snmp-version", "2c", "--snmp-auth-password", "auth-secret-256"},
     "scanhost: --snmp-auth-password (PROBE_SNMP_AUTH_PASSWORD): only with --snmp-version 3",
     {"PROBE_SNMP_VERSION=3"}},
};

class SettingTable : public ::testing::TestWithParam<SettingCase> {};

TEST_P(SettingTable, RefusedAtStartWithTheOptionNamed) {
  std::vector<std::string> arguments = GetParam().arguments;
  // An SNMP module is there to start: the refusal comes before its Init.
  arguments.insert(arguments.end(),
                   {"--plugin", HOSTILE_MODULE, "--plugin", AGENTLABEL_MODULE, "127.0.0.1"});
  const ScanhostRun run = RunScanhost(arguments, GetParam().environment);
  EXPECT_EQ(run.status, 2) << run.errors;
  EXPECT_NE(run.errors.find(GetParam().message), std::string::npos) << run.errors.substr(0, 400);
  EXPECT_EQ(run.errors.find("Init failed"), std::string::npos) << run.errors.substr(0, 400);
  EXPECT_EQ(run.output, "");
  // A value is never repeated: it may be a secret.
  for (const std::string& variable : GetParam().environment) {
    const std::string value = variable.substr(variable.find('=') + 1);
    if (value.size() > 3) {
      EXPECT_EQ(run.errors.find(value), std::string::npos) << run.errors.substr(0, 400);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(CommandLine, SettingTable, ::testing::ValuesIn(kSettings), CaseName());

TEST(ScanhostSettings, TheSnmpSettingsReachTheSnmpModules) {
  if (!PrivateNetworkReady()) GTEST_SKIP() << PrivateNetworkProblem();
  SnmpAgent agent("127.0.0.1", "Agent of varnek");  // answers community varnek only
  ASSERT_TRUE(agent.WaitUntilAnswering()) << "see " << agent.log();
  // Another community: the agent stays silent, and the short wait ends it.
  const ScanhostRun other = RunScanhost(
      {"-Pn", "--community", "public", "--snmp-wait", "0.5", "--snmp-retries", "1", "--plugin",
       AGENTLABEL_MODULE, "--format", "csv", "-q", "-n", "-n", "-n", "--all", "127.0.0.1"});
  EXPECT_EQ(other.status, 0) << other.errors;
  EXPECT_NE(other.output.find("127.0.0.1,TimeOut\r\n"), std::string::npos) << other.output;
  const ScanhostRun same =
      RunScanhost({"-Pn", "--community", "varnek", "--snmp-wait", "2", "--plugin",
                   AGENTLABEL_MODULE, "--format", "csv", "-q", "-n", "-n", "-n", "127.0.0.1"});
  EXPECT_EQ(same.status, 0) << same.errors;
  EXPECT_NE(same.output.find("127.0.0.1,Agent of varnek\r\n"), std::string::npos) << same.output;
}

// The command line over the environment: a variable that the version chosen
// does not read is left out, said under -v, and no longer stands in the way.
struct PrecedenceCase {
  std::string name;
  std::vector<std::string> arguments;
  std::vector<std::string> environment;
  std::vector<std::string> notes;  // -v lines on standard error
};

const PrecedenceCase kPrecedence[] = {
    {"v3_password_exported_then_v2c",
     {"--snmp-version", "2c", "--community", "varnek"},
     {"PROBE_SNMP_AUTH_PASSWORD=auth-secret-256"},
     {"scanhost: PROBE_SNMP_AUTH_PASSWORD in the environment ignored: only with --snmp-version "
      "3\n"}},
    {"v3_exported_then_version_1",
     {"--snmp-version", "1"},
     {"PROBE_SNMP_VERSION=3", "PROBE_SNMP_USER=ops", "PROBE_SNMP_AUTH_PROTOCOL=SHA-256",
      "PROBE_SNMP_AUTH_PASSWORD=auth-secret-256", "PROBE_SNMP_PRIV_PROTOCOL=AES",
      "PROBE_SNMP_PRIV_PASSWORD=priv-secret-aes"},
     {"scanhost: PROBE_SNMP_USER in the environment ignored: only with --snmp-version 3\n",
      "scanhost: PROBE_SNMP_AUTH_PROTOCOL in the environment ignored: only with --snmp-version 3\n",
      "scanhost: PROBE_SNMP_AUTH_PASSWORD in the environment ignored: only with --snmp-version 3\n",
      "scanhost: PROBE_SNMP_PRIV_PROTOCOL in the environment ignored: only with --snmp-version 3\n",
      // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one line, split to fit the width
      "scanhost: PROBE_SNMP_PRIV_PASSWORD in the environment ignored: only with --snmp-version "
      "3\n"}},
    {"community_option_over_variable",
     {"--community", "varnek"},
     {"PROBE_SNMP_COMMUNITY=public"},
     {}},
    {"wait_option_over_bad_variable", {"--snmp-wait", "2"}, {"PROBE_SNMP_WAIT=0"}, {}},
    {"version_option_over_variable",
     {"--snmp-version", "2c"},
     {"PROBE_SNMP_VERSION=3", "PROBE_SNMP_USER=ops"},
     {"scanhost: PROBE_SNMP_USER in the environment ignored: only with --snmp-version 3\n"}},
};

TEST(ScanhostSettings, TheCommandLineWinsAndVariablesOfAnotherVersionAreLeftOut) {
  if (!PrivateNetworkReady()) GTEST_SKIP() << PrivateNetworkProblem();
  SnmpAgent agent("127.0.0.1", "Agent of varnek");  // answers community varnek only
  ASSERT_TRUE(agent.WaitUntilAnswering()) << "see " << agent.log();
  for (const PrecedenceCase& row : kPrecedence) {
    SCOPED_TRACE(row.name);
    std::vector<std::string> arguments = row.arguments;
    arguments.insert(arguments.end(), {"-Pn", "-v", "-q", "-n", "--plugin", AGENTLABEL_MODULE,
                                       "--format", "csv", "127.0.0.1"});
    const ScanhostRun run = RunScanhost(arguments, row.environment);
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.output, "address,SysDescr\r\n127.0.0.1,Agent of varnek\r\n") << run.errors;
    for (const std::string& note : row.notes)
      EXPECT_NE(run.errors.find(note), std::string::npos) << note << run.errors;
    EXPECT_EQ(Count(run.errors, " ignored: "), row.notes.size()) << run.errors;
    EXPECT_EQ(run.errors.find("secret"), std::string::npos) << run.errors;
  }
}

// SNMPv3 with the passwords in the environment alone (out of the process
// list), checked by scanhost at start, and -v telling an agent's Report.
TEST(ScanhostSettings, SnmpV3PasswordsFromTheEnvironment) {
  if (!PrivateNetworkReady()) GTEST_SKIP() << PrivateNetworkProblem();
  SnmpAgent agent(
      "127.0.0.1", "Agent of ops", {}, "",
      "createUser ops SHA-256 \"auth-secret-256\" AES \"priv-secret-aes\"\nrouser ops priv\n");
  ASSERT_TRUE(agent.WaitUntilAnswering()) << "see " << agent.log();
  const std::vector<std::string> arguments = {"-Pn",
                                              "--snmp-version",
                                              "3",
                                              "--snmp-user",
                                              "ops",
                                              "--snmp-auth-protocol",
                                              "SHA-256",
                                              "--snmp-priv-protocol",
                                              "AES",
                                              "--snmp-wait",
                                              "2",
                                              "--plugin",
                                              AGENTLABEL_MODULE,
                                              "--format",
                                              "csv",
                                              "-q",
                                              "-n",
                                              "-n",
                                              "-n",
                                              "--all",
                                              "127.0.0.1"};
  const ScanhostRun right = RunScanhost(arguments, {"PROBE_SNMP_AUTH_PASSWORD=auth-secret-256",
                                                    "PROBE_SNMP_PRIV_PASSWORD=priv-secret-aes"});
  EXPECT_EQ(right.status, 0) << right.errors;
  EXPECT_NE(right.output.find("127.0.0.1,Agent of ops\r\n"), std::string::npos) << right.output;
  // Too short in the environment: refused before anything is sent.
  const ScanhostRun shortOne = RunScanhost(
      arguments, {"PROBE_SNMP_AUTH_PASSWORD=short", "PROBE_SNMP_PRIV_PASSWORD=priv-secret-aes"});
  EXPECT_EQ(shortOne.status, 2);
  EXPECT_NE(shortOne.errors.find("PROBE_SNMP_AUTH_PASSWORD in the environment: give 8 to 255"),
            std::string::npos)
      << shortOne.errors;
  std::vector<std::string> verbose = arguments;
  verbose.push_back("-v");
  const ScanhostRun wrong = RunScanhost(verbose, {"PROBE_SNMP_AUTH_PASSWORD=not-the-secret",
                                                  "PROBE_SNMP_PRIV_PASSWORD=priv-secret-aes"});
  // Not one answer, the agent refusing the login: a failure, as snmpget's.
  EXPECT_EQ(wrong.status, 1) << wrong.errors;
  EXPECT_NE(wrong.output.find("127.0.0.1,\r\n"), std::string::npos) << wrong.output;
  EXPECT_NE(wrong.errors.find("SNMP 127.0.0.1: Report: wrong digest\n"), std::string::npos)
      << wrong.errors;
}

// Each SNMP call to 198.18.1.0/24 waits its full time.
class SilentRange : public SilentLinkTest {
 protected:
  SilentRange() : SilentLinkTest("quiet0", "198.18.1.1/24") {}
};

TEST_F(SilentRange, UnderSixtyFourDescriptorsEverySilentCellTimesOut) {
  // 40 addresses x 2 SNMP columns: 80 calls, more than 64 descriptors.
  const ScanhostRun run = RunScanhost(
      {"-Pn", "--plugin", AGENTLABEL_MODULE, "--plugin", AGENTCLOCK_MODULE, "--snmp-wait", "1",
       "--snmp-retries", "0", "--format", "csv", "-q", "-n", "-n", "-n", "--all", "198.18.1.2-41"},
      {}, {"prlimit", "--nofile=64:64", "--"});
  if (run.status != 0) {
    // Allowed only when calls found no descriptor, said as such (their
    // cells are then no answers).
    EXPECT_NE(run.errors.find(" calls lacked a local resource (Too many open files); their "
                              "cells are not answers from the network\n"),
              std::string::npos)
        << run.errors;
    return;
  }
  EXPECT_EQ(Count(run.output, ",TimeOut,TimeOut\r\n"), 40u) << run.output << run.errors;
  // Said after the scan, as it happened.
  EXPECT_NE(run.errors.find("scanhost: descriptors ran short ("), std::string::npos) << run.errors;
  EXPECT_NE(run.errors.find("so calls ran in waves: the next call waited for a descriptor"),
            std::string::npos)
      << run.errors;
}

TEST(OneAgent, EveryAddressOfASlash24AnsweredInBothSnmpColumns) {
  if (!PrivateNetworkReady()) GTEST_SKIP() << PrivateNetworkProblem();
  // One snmpd for all of 127.0.1.0/24: 508 requests that arrive at once
  // overflow its receive queue unless the host paces them.
  SnmpAgent agent("127.0.1.1", "One agent for all", {}, "0.0.0.0");
  ASSERT_TRUE(agent.WaitUntilAnswering()) << "see " << agent.log();
  const ScanhostRun run = RunScanhost({"--plugin", AGENTLABEL_MODULE, "--plugin", AGENTCLOCK_MODULE,
                                       "--format", "csv", "-q", "-n", "-n", "-n", "127.0.1.1-254"});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(Count(run.output, ",One agent for all,"), 254u) << run.output;
  EXPECT_EQ(Count(run.output, "TimeOut"), 0u) << run.output;
}

}  // namespace
