// On-link hosts whose neighbour entries were confirmed long ago (STALE, as
// anything last contacted more than half a minute before) are found without
// raw-socket rights as with them: scanhost run as root and as nobody, with
// and without ping sockets, lists the same hosts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "scanhost/tests/discovery_lab.h"
#include "scanhost/tests/scanhost_process.h"
#include "tests/support/case_name.h"
#include "tests/support/network_sandbox.h"

namespace {

std::string Prefix() { return LabPrefix("dn"); }

// The scanner (this process's own namespace) holds 198.18.9.1/24 on a
// bridge; on it, each host a namespace of its own:
//   198.18.9.10  echo: answers ICMP echo, and TCP with RSTs
//   198.18.9.11  tcp:  ICMP echo ignored, TCP RSTs
//   198.18.9.12  arp:  answers ARP only (drops all IP it would send)
//   198.18.9.13        gone: only its old neighbour entry is left
//   198.18.9.20        nobody
const char* const kHosts[] = {"echo", "tcp", "arp"};

class StaleNeighbours : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!PrivateNetworkReady()) return;
    const std::string p = Prefix();
    std::string script =
        "ip link add sb0 type bridge; ip addr add 198.18.9.1/24 dev sb0; ip link set sb0 up\n";
    int octet = 10;
    for (const char* host : kHosts) {
      const std::string name = p + host;
      const std::string side = "sb" + std::to_string(octet);
      script += "ip netns add " + name + "; ip -n " + name +
                " link set lo up\n"
                "ip link add " +
                side + " type veth peer name eth0 netns " + name +
                "\n"
                "ip link set " +
                side +
                " master sb0 up\n"
                "ip -n " +
                name + " link set eth0 address 02:00:c6:12:09:" + std::to_string(octet) +
                "\n"
                "ip -n " +
                name + " addr add 198.18.9." + std::to_string(octet) +
                "/24 dev eth0\n"
                "ip -n " +
                name + " link set eth0 up\n";
      ++octet;
    }
    script += "ip netns exec " + p +
              "tcp sysctl -qw net.ipv4.icmp_echo_ignore_all=1\n"
              "ip -n " +
              p + "arp rule add prio 100 blackhole\n";
    ready_ = RunScript(script) == 0;
  }

  static void TearDownTestSuite() {
    const std::string p = Prefix();
    std::string script;
    for (const char* host : kHosts) script += "ip netns del " + p + host + " 2>/dev/null; ";
    // Ping sockets as the namespace had them: for no group.
    const int removed = std::system((script + "ip link del sb0 2>/dev/null; "
                                              "sysctl -qw net.ipv4.ping_group_range='1 0'; true")
                                        .c_str());
    (void)removed;  // whatever was left is gone either way
  }

  void SetUp() override {
    if (!PrivateNetworkReady()) GTEST_SKIP() << PrivateNetworkProblem();
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run scanhost as root and as nobody";
    ASSERT_TRUE(ready_) << "the namespaces could not be made";
  }

  // Every host's entry, and the gone one's, as the kernel keeps an entry
  // last confirmed long ago.
  static bool MakeStale() {
    std::string script;
    for (int octet = 10; octet <= 13; ++octet)
      script += "ip neigh replace 198.18.9." + std::to_string(octet) +
                " dev sb0 lladdr 02:00:c6:12:09:" + std::to_string(octet) + " nud stale\n";
    return RunScript(script) == 0;
  }

  static inline bool ready_ = false;
};

struct RunCase {
  std::string name;
  bool nobody;
  std::string pingGroups;  // net.ipv4.ping_group_range
  std::string note;        // what -v says of the probes, "" for nothing asked of it
};

const RunCase kRuns[] = {
    {"root", false, "0 2147483647", ""},
    {"nobody", true, "0 2147483647",
     "no raw-socket right (CAP_NET_RAW): discovery sends ICMP echo by a ping socket"},
    {"nobody_without_ping_sockets", true, "1 0",
     "no raw-socket right (CAP_NET_RAW) and no ping socket (net.ipv4.ping_group_range)"},
};

class StaleNeighbourRuns : public StaleNeighbours, public ::testing::WithParamInterface<RunCase> {};

TEST_P(StaleNeighbourRuns, FindTheSameHosts) {
  const RunCase& row = GetParam();
  ASSERT_TRUE(MakeStale());
  ASSERT_EQ(RunScript("sysctl -qw net.ipv4.ping_group_range='" + row.pingGroups + "'"), 0);
  std::vector<std::string> launcher;
  if (row.nobody) launcher = kAsNobody;
  const ScanhostRun run = RunScanhost(
      {"-v", "-n", "--plugin", HOSTILE_MODULE, "--columns", "Ping", "198.18.9.0/24"}, {}, launcher);
  ASSERT_EQ(run.status, 0) << run.errors;
  const std::regex up("(198\\.18\\.9\\.\\d+) +(<1|\\d+) ms");
  std::vector<std::string> listed;
  for (auto at = std::sregex_iterator(run.output.begin(), run.output.end(), up);
       at != std::sregex_iterator(); ++at)
    listed.push_back((*at)[1]);
  // The scanner's own address answers too, over loopback.
  EXPECT_EQ(listed,
            (std::vector<std::string>{"198.18.9.1", "198.18.9.10", "198.18.9.11", "198.18.9.12"}))
      << run.output << run.errors;
  if (!row.note.empty()) {
    EXPECT_NE(run.errors.find(row.note), std::string::npos) << run.errors;
  }
}

INSTANTIATE_TEST_SUITE_P(Discovery, StaleNeighbourRuns, ::testing::ValuesIn(kRuns), CaseName());

}  // namespace
