// The SNMP modules with SNMP v2c and v3 against a real net-snmp agent in the
// test's own network namespace: each security level and protocol, the
// wrong password and user that the agent answers with a Report, and what
// scanhost says of them.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "scanhost/modules/plugin_loader.h"
#include "scanhost/tests/scanhost_process.h"
#include "tests/support/case_name.h"
#include "tests/support/network_sandbox.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/snmp_agent.h"
#include "tests/support/text_files.h"
#include "tests/support/v3_settings.h"

namespace {

const char* const kAgent = "127.0.0.7";
const std::string kSystem =
    "sysname lab-v3\n"
    "syslocation Lab rack B4\n"
    "syscontact noc@lab.invalid\n"
    "createUser lab-none\n"
    "createUser lab-md5 MD5 \"md5-secret-1\"\n"
    "createUser lab-sha256 SHA-256 \"auth-secret-256\" AES \"priv-secret-aes\"\n"
    "createUser lab-sha-des SHA \"auth-secret-sha\" DES \"priv-secret-des\"\n"
    "createUser lab-sha512 SHA-512 \"auth-secret-512\" AES-256 \"priv-secret-256\"\n"
    "createUser lab-md5-aes192 MD5 \"auth-secret-md5\" AES-192 \"priv-secret-192\"\n"
    "createUser lab-sha224 SHA-224 \"auth-secret-224\" AES-256 \"priv-secret-224\"\n"
    "createUser lab-sha384 SHA-384 \"auth-secret-384\" AES \"priv-secret-384\"\n"
    "rouser lab-none noauth\n"
    "rouser lab-md5 auth\n"
    "rouser lab-sha256 priv\n"
    "rouser lab-sha-des priv\n"
    "rouser lab-sha512 priv\n"
    "rouser lab-md5-aes192 priv\n"
    "rouser lab-sha224 priv\n"
    "rouser lab-sha384 priv\n";

const V3Settings kSha256Aes =
    Snmp("3", "lab-sha256", "SHA-256", "auth-secret-256", "AES", "priv-secret-aes");
const V3Settings kSha512Aes256 =
    Snmp("3", "lab-sha512", "SHA-512", "auth-secret-512", "AES-256", "priv-secret-256");

struct V3Case {
  const char* name;
  V3Settings settings;
  std::string sysName;  // what the SysName column shows
  std::string note;     // what the module tells on standard error
  friend void PrintTo(const V3Case& row, std::ostream* out) { *out << row.name; }
};

// The agent answers on every loopback address, so that one agent stands
// for several in a scan.
class V3AgentTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!PrivateNetworkReady()) return;
    agent = new SnmpAgent(kAgent, "Lab v3 agent", {}, "0.0.0.0", kSystem);
    agentUp = agent->WaitUntilAnswering();
  }
  static void TearDownTestSuite() {
    delete agent;
    agent = nullptr;
  }
  void SetUp() override {
    if (!PrivateNetworkReady()) GTEST_SKIP() << PrivateNetworkProblem();
    ASSERT_TRUE(agentUp) << "snmpd did not answer; see " << agent->log();
  }
  void TearDown() override {
    for (const char* name : kV3SettingVariables) unsetenv(name);
    unsetenv("PROBE_SNMP_NOTES");
    unsetenv("PROBE_SNMP_WAIT");
  }

  static void Set(const char* name, const char* value) {
    if (value != nullptr) setenv(name, value, 1);
  }
  static void Set(const V3Settings& settings) {
    ForEachV3Setting(settings, [](const char* name, const char* value) { Set(name, value); });
  }

  // One Init, Scan, Finalize of `path` with the settings now in the
  // environment; what the module wrote to standard error lands in *note.
  static std::string ScanOnce(const std::string& path, std::string* note) {
    std::string error;
    const auto plugin = LoadPlugin(path, &error);
    EXPECT_NE(plugin, nullptr) << error;
    if (plugin == nullptr) return "";
    std::fflush(stderr);
    const std::string notes = agent->log() + ".notes";
    const int saved = dup(2);
    FILE* file = std::fopen(notes.c_str(), "w");
    dup2(fileno(file), 2);
    std::string text;
    if (plugin->Init() == 1) {
      char cell[256] = {};
      EXPECT_EQ(plugin->Scan(Ipv4(kAgent), cell, sizeof cell), 1);
      text = cell;
      plugin->Finalize();
    } else {
      text = "<Init refused>";
    }
    dup2(saved, 2);
    close(saved);
    std::fclose(file);
    *note = ReadWholeFile(notes);
    std::remove(notes.c_str());
    return text;
  }

  static SnmpAgent* agent;
  static bool agentUp;
};

SnmpAgent* V3AgentTest::agent = nullptr;
bool V3AgentTest::agentUp = false;

class SnmpV3AgentTest : public V3AgentTest, public ::testing::WithParamInterface<V3Case> {};

TEST_P(SnmpV3AgentTest, SysNameAsTheSettingsSay) {
  const V3Case& c = GetParam();
  Set(c.settings);
  Set("PROBE_SNMP_NOTES", "1");
  Set("PROBE_SNMP_WAIT", "2");
  std::string note;
  EXPECT_EQ(ScanOnce(AGENTNAME_MODULE, &note), c.sysName);
  EXPECT_EQ(note, c.note);
}

const std::string kWrongDigest = "SNMP 127.0.0.7: Report: wrong digest\n";

INSTANTIATE_TEST_SUITE_P(
    Levels, SnmpV3AgentTest,
    ::testing::Values(
        V3Case{"V1", {}, "lab-v3", ""}, V3Case{"V2c", Snmp("2c"), "lab-v3", ""},
        V3Case{"NoAuthNoPriv", Snmp("3", "lab-none"), "lab-v3", ""},
        V3Case{"Md5AuthNoPriv", Snmp("3", "lab-md5", "MD5", "md5-secret-1"), "lab-v3", ""},
        V3Case{"Sha256Aes", kSha256Aes, "lab-v3", ""},
        V3Case{"ShaDes",
               Snmp("3", "lab-sha-des", "sha", "auth-secret-sha", "des", "priv-secret-des"),
               "lab-v3", ""},
        V3Case{"Sha512Aes256", kSha512Aes256, "lab-v3", ""},
        V3Case{"Md5Aes192",
               Snmp("3", "lab-md5-aes192", "MD5", "auth-secret-md5", "AES-192", "priv-secret-192"),
               "lab-v3", ""},
        V3Case{"Sha224Aes256",
               Snmp("3", "lab-sha224", "SHA-224", "auth-secret-224", "AES-256", "priv-secret-224"),
               "lab-v3", ""},
        V3Case{"Sha384Aes",
               Snmp("3", "lab-sha384", "SHA-384", "auth-secret-384", "AES-128", "priv-secret-384"),
               "lab-v3", ""},
        // The agent answers each of these with a Report: no value, and no TimeOut.
        V3Case{"WrongAuthPassword",
               Snmp("3", "lab-sha256", "SHA-256", "not-the-secret", "AES", "priv-secret-aes"), "",
               kWrongDigest},
        V3Case{"WrongAuthProtocol",
               Snmp("3", "lab-sha256", "SHA-512", "auth-secret-256", "AES", "priv-secret-aes"), "",
               kWrongDigest},
        V3Case{"UnknownUser", Snmp("3", "lab-nobody", "SHA-256", "auth-secret-256"), "",
               "SNMP 127.0.0.7: Report: unknown user name\n"},
        V3Case{"LevelAboveTheUsers", Snmp("3", "lab-none", "MD5", "md5-secret-1"), "",
               "SNMP 127.0.0.7: Report: unsupported security level\n"},
        // Refused at Init: nothing is sent.
        V3Case{"ShortPassword", Snmp("3", "lab-md5", "MD5", "short"), "<Init refused>", ""}),
    CaseName());

// The other system-group columns through every level: one row each.
TEST_F(SnmpV3AgentTest, TheOtherColumnsAnswerWithPrivacy) {
  Set(kSha256Aes);
  std::string note;
  EXPECT_EQ(ScanOnce(AGENTPLACE_MODULE, &note), "Lab rack B4");
  EXPECT_EQ(ScanOnce(AGENTCONTACT_MODULE, &note), "noc@lab.invalid");
  EXPECT_EQ(ScanOnce(AGENTOID_MODULE, &note), "1.3.6.1.4.1.8072.3.2.10");
  EXPECT_EQ(ScanOnce(AGENTLABEL_MODULE, &note), "Lab v3 agent");
}

// Scans from several threads at once share the agent's engine: discovered
// by whichever comes first, read by the others, every answer whole.
TEST_F(SnmpV3AgentTest, ConcurrentScansShareTheEngine) {
  Set(kSha512Aes256);
  Set("PROBE_SNMP_WAIT", "5");
  std::string error;
  const auto plugin = LoadPlugin(AGENTNAME_MODULE, &error);
  ASSERT_NE(plugin, nullptr) << error;
  ASSERT_EQ(plugin->Init(), 1);
  constexpr int kThreads = 6;
  constexpr int kRounds = 4;
  std::vector<std::string> seen(std::size_t{kThreads} * kRounds);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int round = 0; round < kRounds; ++round) {
        char cell[64] = {};
        plugin->Scan(Ipv4(kAgent), cell, sizeof cell);
        seen[static_cast<std::size_t>(t) * kRounds + static_cast<std::size_t>(round)] = cell;
      }
    });
  for (std::thread& thread : threads) thread.join();
  plugin->Finalize();
  for (const std::string& text : seen) EXPECT_EQ(text, "lab-v3");
}

// scanhost over three addresses of the agent with two SNMP columns: each
// kind of failure is one line without -v, its addresses counted once
// however many columns met them, and the same count in JSON and JSON Lines.
struct ScanhostV3Case {
  const char* name;
  std::vector<std::string> settings;
  std::string line;    // the one SNMPv3 line on standard error; "" for none
  std::string counts;  // the `snmpv3_failures` member of the scan object; "" for none
  friend void PrintTo(const ScanhostV3Case& row, std::ostream* out) { *out << row.name; }
};

class ScanhostV3Test : public V3AgentTest, public ::testing::WithParamInterface<ScanhostV3Case> {};

TEST_P(ScanhostV3Test, SaysEachKindOfFailureOnceCounted) {
  const ScanhostV3Case& c = GetParam();
  ScratchDir dir("scanhost-v3");
  std::vector<std::string> arguments{"-Pn",
                                     "-n",
                                     "--plugin",
                                     AGENTNAME_MODULE,
                                     "--plugin",
                                     AGENTPLACE_MODULE,
                                     "--snmp-version",
                                     "3",
                                     "--snmp-wait",
                                     "1",
                                     "--snmp-retries",
                                     "0",
                                     "-o",
                                     dir.File("scan.json"),
                                     "-o",
                                     dir.File("scan.jsonl")};
  arguments.insert(arguments.end(), c.settings.begin(), c.settings.end());
  for (const char* address : {"127.0.0.7", "127.0.0.8", "127.0.0.9"}) arguments.push_back(address);
  const ScanhostRun run = RunScanhost(arguments);
  // Not one answer and only the agents' refusals: a failure, as snmpget's;
  // silence after discovery is no refusal.
  const bool refused =
      !c.counts.empty() && c.counts.find("no_answer_after_discovery") == std::string::npos;
  EXPECT_EQ(run.status, refused ? 1 : 0) << run.errors;
  EXPECT_EQ(Occurrences(run.errors, "SNMPv3"), c.line.empty() ? 0u : 1u) << run.errors;
  if (!c.line.empty()) {
    EXPECT_NE(run.errors.find(c.line + "\n"), std::string::npos) << run.errors;
  }
  EXPECT_EQ(run.errors.find("Report"), std::string::npos) << "notes come with -v only";
  // The member is there only when some failure was met.
  const std::string member =
      c.counts.empty() ? "\"snmpv3_failures\"" : "\"snmpv3_failures\":" + c.counts + ",";
  for (const char* file : {"scan.json", "scan.jsonl"}) {
    const std::string written = ReadWholeFile(dir.File(file));
    EXPECT_EQ(written.find(member) != std::string::npos, !c.counts.empty()) << written;
  }
  if (std::system("python3 -c 'import jsonschema' >/dev/null 2>&1") == 0) {
    const std::string check = std::string("python3 ") + CHECK_SCAN_JSON + " " + SCAN_OUTPUT_SCHEMA +
                              " " + dir.File("scan.json") + " json >/dev/null";
    EXPECT_EQ(std::system(check.c_str()), 0);
  }
}

std::vector<std::string> Settings(const std::string& user, const std::string& authPassword,
                                  const std::string& privPassword) {
  return {"--snmp-user",          user,         "--snmp-auth-protocol", "SHA-256",
          "--snmp-auth-password", authPassword, "--snmp-priv-protocol", "AES",
          "--snmp-priv-password", privPassword};
}

INSTANTIATE_TEST_SUITE_P(
    Failures, ScanhostV3Test,
    ::testing::Values(
        ScanhostV3Case{"Answered", Settings("lab-sha256", "auth-secret-256", "priv-secret-aes"), "",
                       ""},
        ScanhostV3Case{"UnknownUser", Settings("lab-nobody", "auth-secret-256", "priv-secret-aes"),
                       "scanhost: SNMPv3: unknown user name 'lab-nobody' at 3 addresses",
                       "{\"unknown_user_name\":3}"},
        // The name as the terminal shows it: the escape byte spelt out.
        ScanhostV3Case{"UnknownUserWithAnEscape",
                       Settings("lab\x1b[2Jnobody", "auth-secret-256", "priv-secret-aes"),
                       "scanhost: SNMPv3: unknown user name 'lab\\x1b[2Jnobody' at 3 addresses",
                       "{\"unknown_user_name\":3}"},
        ScanhostV3Case{"WrongAuthPassword",
                       Settings("lab-sha256", "not-the-secret", "priv-secret-aes"),
                       "scanhost: SNMPv3: authentication failure for user 'lab-sha256' at 3 "
                       "addresses (wrong auth password or protocol?)",
                       "{\"authentication_failure\":3}"},
        // The agent drops what it cannot decrypt without a word: only the
        // silence after a discovery that answered tells it.
        ScanhostV3Case{"WrongPrivPassword",
                       Settings("lab-sha256", "auth-secret-256", "not-the-priv-secret"),
                       "scanhost: SNMPv3: engine discovery answered but the secured request got "
                       "no answer at 3 addresses (wrong privacy password or protocol?)",
                       "{\"no_answer_after_discovery\":3}"}),
    CaseName());

}  // namespace
