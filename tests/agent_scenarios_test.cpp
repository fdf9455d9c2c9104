// The SNMP modules and scanhost against scripted agents on loopback
// (tests/support/scripted_agents.py), in the test's own network namespace:
// only the agent's own answer, for the object asked for, reaches a cell.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "scanhost/modules/plugin_loader.h"
#include "scanhost/tests/scanhost_process.h"
#include "snmp_query/snmp_scan.h"
#include "snmp_query/system_columns.h"
#include "tests/support/agent_scenarios.h"
#include "tests/support/network_sandbox.h"
#include "tests/support/scripted_peer.h"
#include "tests/support/text_files.h"

namespace {

std::string Address(uint32_t lastOctet) { return "127.0.0." + std::to_string(lastOctet); }

// scanhost with `options` over `targets`: no discovery and no names, every
// address a row of CSV.
ScanhostRun ScanCsv(std::vector<std::string> options, const std::vector<std::string>& targets) {
  options.insert(options.begin(), {"-Pn", "-n", "--all", "--format", "csv"});
  options.insert(options.end(), targets.begin(), targets.end());
  return RunScanhost(options);
}

// The scripted agents, started for the suite and stopped with it.
class ScriptedAgents : public ScriptedPeer {
 public:
  ScriptedAgents() : ScriptedPeer({"python3", SCRIPTED_AGENTS}, "scripted-agents") {}
};

class AgentScenarioTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!PrivateNetworkReady()) return;
    agents = new ScriptedAgents;
    agentsReady = agents->WaitUntilReady();
  }
  static void TearDownTestSuite() {
    delete agents;
    agents = nullptr;
  }
  void SetUp() override {
    if (!PrivateNetworkReady()) GTEST_SKIP() << PrivateNetworkProblem();
    ASSERT_TRUE(agentsReady) << "the scripted agents did not start: " << agents->log();
  }
  // Forged ICMP needs the responder's raw socket.
  static bool Skipped(const AgentScenario& row) { return row.forgesIcmp && geteuid() != 0; }

  static ScriptedAgents* agents;
  static bool agentsReady;
};

ScriptedAgents* AgentScenarioTest::agents = nullptr;
bool AgentScenarioTest::agentsReady = false;

// Sets a variable for the test and removes it again.
struct ScopedVariable {
  ScopedVariable(const char* name, const char* value) : name_(name) { setenv(name, value, 1); }
  ~ScopedVariable() { unsetenv(name_); }
  const char* name_;
};

TEST_F(AgentScenarioTest, ModulesShowOnlyTheAgentsAnswer) {
  ScopedVariable wait("PROBE_SNMP_WAIT", kScenarioWait);
  PluginModule label(AGENTLABEL_MODULE);
  PluginModule clock(AGENTCLOCK_MODULE);
  ASSERT_TRUE(label.loaded() && clock.loaded()) << label.error() << clock.error();
  ASSERT_EQ(label.Init(), 1);
  ASSERT_EQ(clock.Init(), 1);
  // Each row's two Scans on a thread of their own, as a host runs them.
  struct Shown {
    std::string description, uptime;
  };
  std::vector<Shown> shown(std::size(kAgentScenarios));
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < std::size(kAgentScenarios); ++i) {
    threads.emplace_back([&, i] {
      const uint32_t address = Ipv4(Address(kAgentScenarios[i].lastOctet).c_str());
      char text[256] = "";
      label.Scan(address, text, sizeof text);
      shown[i].description = text;
      text[0] = '\0';
      clock.Scan(address, text, sizeof text);
      shown[i].uptime = text;
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (std::size_t i = 0; i < std::size(kAgentScenarios); ++i) {
    const AgentScenario& row = kAgentScenarios[i];
    if (Skipped(row)) continue;
    EXPECT_EQ(shown[i].description, row.description) << row.name;
    EXPECT_EQ(shown[i].uptime, row.uptime) << row.name;
  }
  label.Finalize();
  clock.Finalize();
}

TEST_F(AgentScenarioTest, ScanhostShowsOnlyTheAgentsAnswer) {
  std::vector<std::string> addresses;
  for (const AgentScenario& row : kAgentScenarios) addresses.push_back(Address(row.lastOctet));
  const ScanhostRun run = ScanCsv({"--plugin", AGENTLABEL_MODULE, "--plugin", AGENTCLOCK_MODULE,
                                   "--snmp-wait", kScenarioWait, "--snmp-retries", "0", "-q"},
                                  addresses);
  EXPECT_EQ(run.status, 0) << run.errors;
  for (const AgentScenario& row : kAgentScenarios) {
    if (Skipped(row)) continue;
    const std::string line =
        Address(row.lastOctet) + "," + row.description + "," + row.uptime + "\r\n";
    EXPECT_NE(run.output.find(line), std::string::npos) << row.name << "\n" << run.output;
  }
}

// scanhost's own schedule of requests, with no SNMP option given: an
// answer to any attempt counts, so the lossy path's agents answer nearly
// always and the agent 2.5 s late still does.
TEST_F(AgentScenarioTest, ScanhostsRetriesCarryLossAndLateness) {
  const ScanhostRun run =
      ScanCsv({"--plugin", AGENTLABEL_MODULE, "-q"}, {kLossyAgents, Address(kSlowAgentOctet)});
  EXPECT_EQ(run.status, 0) << run.errors;
  const size_t answered = Occurrences(run.output, ",lossy agent ");
  EXPECT_GE(answered, 95u) << "of " << kLossyAgentCount << "\n" << run.output;
  EXPECT_NE(run.output.find(Address(kSlowAgentOctet) + ",late agent " +
                            std::to_string(kSlowAgentOctet) + "\r\n"),
            std::string::npos)
      << run.output;
}

// The kernel's local ports narrowed to one, so that each Scan's socket has
// the port of the one before; put back as it was at the end.
class OneLocalPort {
 public:
  OneLocalPort() : before_(ReadWholeFile(kRange)) {
    std::ofstream(kRange) << "40000 40000\n";
    narrowed_ = ReadWholeFile(kRange).find("40000\t40000") != std::string::npos;
  }
  ~OneLocalPort() { std::ofstream(kRange) << before_; }
  bool narrowed() const { return narrowed_; }

 private:
  static constexpr const char* kRange = "/proc/sys/net/ipv4/ip_local_port_range";
  std::string before_;
  bool narrowed_ = false;
};

// 127.0.0.60 answers after 0.6 s, when its Scan has given up and the next
// Scan, of the silent 127.0.0.61, waits on the same local port.
TEST_F(AgentScenarioTest, LateAnswerOnAReusedPortStaysOutOfTheNextRow) {
  OneLocalPort port;
  ASSERT_TRUE(port.narrowed());
  const uint32_t late = Ipv4(Address(kLateAgentOctet).c_str());
  const uint32_t silent = Ipv4(Address(kSilentAgentOctet).c_str());
  char text[64] = "";
  SnmpScan(late, text, sizeof text, kDescriptionColumn, AgentEndpoint{161, 300});
  EXPECT_STREQ(text, "TimeOut");
  text[0] = '\0';
  SnmpScan(silent, text, sizeof text, kDescriptionColumn, AgentEndpoint{161, 1000});
  EXPECT_STREQ(text, "TimeOut");
  // The same through scanhost, one address after the other.
  std::this_thread::sleep_for(std::chrono::seconds(1));  // the late answer above is gone
  const ScanhostRun run = ScanCsv({"--plugin", AGENTLABEL_MODULE, "--threads", "1", "--snmp-wait",
                                   "0.5", "--snmp-retries", "0", "-q"},
                                  {Address(kLateAgentOctet), Address(kSilentAgentOctet)});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_NE(run.output.find(Address(kLateAgentOctet) + ",TimeOut\r\n"), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find(Address(kSilentAgentOctet) + ",TimeOut\r\n"), std::string::npos)
      << run.output;
}

// Two scripted SNMPv3 agents answer user lab-md5 with their digests right:
// 127.0.0.62's engine boots are latched at 2147483647, so its answer is
// outside the time window and gives no value, which scanhost counts; the
// other's, in the window, gives its value.
TEST_F(AgentScenarioTest, V3AnswerOutsideTheTimeWindowGivesNoValue) {
  const ScanhostRun run =
      ScanCsv({"--plugin", AGENTLABEL_MODULE, "--snmp-version", "3", "--snmp-user", "lab-md5",
               "--snmp-auth-protocol", "MD5", "--snmp-auth-password", "md5-secret-1", "--snmp-wait",
               kScenarioWait, "--snmp-retries", "0"},
              {Address(62), Address(63)});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_NE(run.output.find(Address(62) + ",\r\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find(Address(63) + ",agent 63\r\n"), std::string::npos) << run.output;
  EXPECT_NE(run.errors.find("scanhost: SNMPv3: not in time window at 1 address"), std::string::npos)
      << run.errors;
}

}  // namespace
