// Discovery believes only the address it asked, shown through the program
// against neighbours in network namespaces of this test's own: a host of
// the range that reads its cookie and forges answers for ten silent
// addresses (with raw sockets and without), ARP forgeries of each kind
// (scripted by hostile_neighbours.py), and real kernels that answer only
// TCP behind a range split over two routes and an unreachable address.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <ostream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "scanhost/tests/discovery_lab.h"
#include "scanhost/tests/scanhost_process.h"
#include "tests/support/case_name.h"
#include "tests/support/network_sandbox.h"
#include "tests/support/scripted_peer.h"

namespace {

std::string Prefix() { return LabPrefix("dt"); }

// What scanhost listed: the addresses of its rows, each with a Ping time.
struct Listing {
  std::vector<std::string> up;
  std::string output;  // for the failure messages
};

Listing ScanUp(std::vector<std::string> arguments, const std::vector<std::string>& launcher = {}) {
  std::vector<std::string> all{"-q", "-n", "--plugin", HOSTILE_MODULE, "--columns", "Ping"};
  all.insert(all.end(), arguments.begin(), arguments.end());
  const ScanhostRun run = RunScanhost(all, {}, launcher);
  Listing listing{{}, run.output + run.errors};
  EXPECT_EQ(run.status, 0) << listing.output;
  const std::regex row("\n(198\\.18\\.\\d+\\.\\d+) +(<1|\\d+) ms");
  for (auto at = std::sregex_iterator(run.output.begin(), run.output.end(), row);
       at != std::sregex_iterator(); ++at)
    listing.up.push_back((*at)[1]);
  return listing;
}

// hostile_neighbours.py inside namespace `space`, stopped with the object.
class HostileNeighbour : public ScriptedPeer {
 public:
  HostileNeighbour(const std::string& space, std::vector<std::string> arguments)
      : ScriptedPeer(Command(space, std::move(arguments)), "hostile-neighbour") {}

 private:
  static std::vector<std::string> Command(const std::string& space,
                                          std::vector<std::string> arguments) {
    std::vector<std::string> argv{"ip", "netns", "exec", space, "python3", HOSTILE_NEIGHBOURS};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return argv;
  }
};

std::vector<std::string> Addresses(const std::string& network, int first, int last) {
  std::vector<std::string> addresses;
  for (int octet = first; octet <= last; ++octet)
    addresses.push_back(network + std::to_string(octet));
  return addresses;
}

// A namespace whose eth0 is linked by a veth pair (named alike, its
// scanner's end holding `scannerAddress`) to the scanner; made for the suite
// with `more` (SPACE in it names the namespace) and removed with it.
template <typename Row, char kTag>
class OneNeighbour : public ::testing::TestWithParam<Row> {
 protected:
  static std::string Space() { return Prefix() + kTag; }

  static void Make(const std::string& scannerAddress, const std::string& neighbourAddress,
                   const std::string& more) {
    if (!PrivateNetworkReady()) return;
    const std::string n = Space();
    ready_ = RunScript("ip netns add " + n + "; ip -n " + n +
                       " link set lo up\n"
                       "ip link add " +
                       n + " type veth peer name eth0 netns " + n +
                       "\n"
                       "ip addr add " +
                       scannerAddress + " dev " + n + "; ip link set " + n +
                       " up\n"
                       "ip -n " +
                       n + " addr add " + neighbourAddress +
                       " dev eth0\n"
                       "ip -n " +
                       n +
                       " link set eth0 up\n"
                       "SPACE=" +
                       n + "\n" + more) == 0;
  }

  static void TearDownTestSuite() {
    RemoveAll("ip netns del " + Space() + "; ip link del " + Space());
  }

  void SetUp() override {
    if (!PrivateNetworkReady()) GTEST_SKIP() << PrivateNetworkProblem();
    ASSERT_TRUE(ready_) << "the namespace could not be made";
  }

  static inline bool ready_ = false;
};

struct ScannerRights {
  std::string name;
  std::vector<std::string> launcher;  // of scanhost
  friend void PrintTo(const ScannerRights& row, std::ostream* out) { *out << row.name; }
};

// A host of the range, 198.18.41.10 behind 198.18.40.2, that forges echo
// replies, RSTs and SYN-ACKs from 198.18.41.11-20 with the cookie of each
// probe it is sent. Those ten addresses are routed to it and never answer.
class ForgedCookies : public OneNeighbour<ScannerRights, 'f'> {
 protected:
  static void SetUpTestSuite() {
    Make("198.18.40.1/30", "198.18.40.2/30",
         "ip route add 198.18.41.0/24 via 198.18.40.2\n"
         "ip -n $SPACE addr add 198.18.41.10/32 dev lo\n"
         // Ping sockets for every group, for the run without raw sockets.
         "sysctl -qw net.ipv4.ping_group_range='0 2147483647'\n");
  }
};

TEST_P(ForgedCookies, ForgedAnswersForSilentAddressesNeverCount) {
  std::vector<std::string> arguments{"cookie", "198.18.41.10"};
  const std::vector<std::string> silent = Addresses("198.18.41.", 11, 20);
  arguments.insert(arguments.end(), silent.begin(), silent.end());
  HostileNeighbour forger(Space(), arguments);
  ASSERT_TRUE(forger.WaitUntilReady()) << forger.log();
  const Listing listing = ScanUp({"198.18.41.10-20"}, GetParam().launcher);
  EXPECT_EQ(listing.up, std::vector<std::string>{"198.18.41.10"}) << listing.output;
  EXPECT_NE(forger.log().find("forged"), std::string::npos) << "no probe reached the forger";
}

const ScannerRights kScannerRights[] = {
    {"with_raw_sockets", {}},
    {"without_raw_sockets", kAsNobody},
};

INSTANTIATE_TEST_SUITE_P(Discovery, ForgedCookies, ::testing::ValuesIn(kScannerRights), CaseName());

// On the scanner's link 198.18.45.0/24 a real host, 198.18.45.10, that
// forges ARP for 198.18.45.11-14, which nobody holds.
struct ArpForgery {
  std::string name;  // the forger's kind
  std::vector<std::string> options;
  friend void PrintTo(const ArpForgery& row, std::ostream* out) { *out << row.name; }
};

class ArpForgeries : public OneNeighbour<ArpForgery, 'a'> {
 protected:
  static void SetUpTestSuite() { Make("198.18.45.1/24", "198.18.45.10/24", ""); }
};

TEST_P(ArpForgeries, OnlyTheOwnersReplyToOurRequestCounts) {
  const ArpForgery& row = GetParam();
  std::vector<std::string> arguments{"arp", row.name, "eth0"};
  const std::vector<std::string> silent = Addresses("198.18.45.", 11, 14);
  arguments.insert(arguments.end(), silent.begin(), silent.end());
  HostileNeighbour forger(Space(), arguments);
  ASSERT_TRUE(forger.WaitUntilReady()) << forger.log();
  std::vector<std::string> scan = row.options;
  scan.push_back("198.18.45.10-14");
  const Listing listing = ScanUp(scan);
  EXPECT_EQ(listing.up, std::vector<std::string>{"198.18.45.10"}) << listing.output;
  EXPECT_NE(forger.log().find("forged"), std::string::npos) << "no request reached the forger";
}

const ArpForgery kArpForgeries[] = {
    {"gratuitous", {}},
    {"third_party", {}},
    {"other_target", {}},
    {"link_source", {}},
    // Asked two a second: its replies come before the addresses are asked.
    {"early", {"--rate", "2"}},
};

INSTANTIATE_TEST_SUITE_P(Discovery, ArpForgeries, ::testing::ValuesIn(kArpForgeries), CaseName());

// Hosts that answer only TCP (echo ignored; a closed port's RST), behind two
// routers:
//   198.18.48.1/30 (scanner) -- 198.18.48.2 r1: 198.18.50.1/25   -- 198.18.50.10
//                                               198.18.51.254/24 -- 198.18.51.10
//   198.18.49.1/30 (scanner) -- 198.18.49.2 r2: 198.18.50.129/25 -- 198.18.50.140
//                                               198.18.52.1/24   -- 198.18.52.10
// The scanner routes 198.18.50.0/24 and 198.18.51.0/24 by r1, the upper
// half 198.18.50.128/25 by r2, holds 198.18.51.1 unreachable and
// 198.18.51.2 prohibited. Its main table sends 198.18.52.0/24 to r1, which
// knows nothing of it; a rule (to 198.18.52.0/24 lookup 52) sends it to r2
// by table 52: only a SYN from 198.18.49.1 is answered.
class SplitRoutes : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!PrivateNetworkReady()) return;
    const std::string p = Prefix();
    std::string script;
    for (const char* name : {"r1", "r2", "h1", "h2", "h3", "h4"})
      script += "ip netns add " + p + name + "; ip -n " + p + name +
                " link set lo up\n"
                "ip netns exec " +
                p + name + " sysctl -qw net.ipv4.icmp_echo_ignore_all=1\n";
    const auto link = [&](const std::string& a, const std::string& aName,
                          const std::string& aAddress, const std::string& b,
                          const std::string& bAddress) {
      // `a` empty: the scanner's own namespace.
      const std::string in = a.empty() ? "" : "-n " + p + a + " ";
      script += "ip " + in + "link add " + aName + " type veth peer name eth0 netns " + p + b +
                "\n"
                "ip " +
                in + "addr add " + aAddress + " dev " + aName + "; ip " + in + "link set " + aName +
                " up\n"
                "ip -n " +
                p + b + " addr add " + bAddress + " dev eth0; ip -n " + p + b +
                " link set eth0 up\n";
    };
    link("", p + "1", "198.18.48.1/30", "r1", "198.18.48.2/30");
    link("", p + "2", "198.18.49.1/30", "r2", "198.18.49.2/30");
    link("r1", "d1", "198.18.50.1/25", "h1", "198.18.50.10/25");
    link("r1", "d3", "198.18.51.254/24", "h3", "198.18.51.10/24");
    link("r2", "d2", "198.18.50.129/25", "h2", "198.18.50.140/25");
    link("r2", "d4", "198.18.52.1/24", "h4", "198.18.52.10/24");
    script += "ip -n " + p +
              "h1 route add default via 198.18.50.1\n"
              "ip -n " +
              p +
              "h3 route add default via 198.18.51.254\n"
              "ip -n " +
              p +
              "h2 route add default via 198.18.50.129\n"
              "ip -n " +
              p +
              "h4 route add default via 198.18.52.1\n"
              "ip netns exec " +
              p +
              "r1 sysctl -qw net.ipv4.ip_forward=1\n"
              "ip netns exec " +
              p +
              "r2 sysctl -qw net.ipv4.ip_forward=1\n"
              "ip route add 198.18.50.0/24 via 198.18.48.2\n"
              "ip route add 198.18.51.0/24 via 198.18.48.2\n"
              "ip route add 198.18.50.128/25 via 198.18.49.2\n"
              "ip route add unreachable 198.18.51.1/32\n"
              "ip route add prohibit 198.18.51.2/32\n"
              "ip route add 198.18.52.0/24 via 198.18.48.2\n"
              "ip route add 198.18.52.0/24 via 198.18.49.2 table 52\n"
              "ip rule add to 198.18.52.0/24 lookup 52 pref 52\n";
    ready_ = RunScript(script) == 0;
  }

  static void TearDownTestSuite() {
    const std::string p = Prefix();
    RemoveAll("for n in r1 r2 h1 h2 h3 h4; do ip netns del " + p + "$n; done; ip link del " + p +
              "1; ip link del " + p +
              "2; ip route del unreachable 198.18.51.1/32; ip route del prohibit 198.18.51.2/32; "
              "ip rule del pref 52; ip route flush table 52");
  }

  void SetUp() override {
    if (!PrivateNetworkReady()) GTEST_SKIP() << PrivateNetworkProblem();
    ASSERT_TRUE(ready_) << "the namespaces could not be made";
  }

  static inline bool ready_ = false;
};

TEST_F(SplitRoutes, EveryHostFoundAsWhenScannedAlone) {
  // The routers' own addresses answer SYNs too.
  const std::vector<std::string> hosts{"198.18.50.1",   "198.18.50.10", "198.18.50.129",
                                       "198.18.50.140", "198.18.51.10", "198.18.51.254"};
  for (const std::string& host : hosts) {
    const Listing alone = ScanUp({host});
    EXPECT_EQ(alone.up, std::vector<std::string>{host}) << alone.output;
  }
  const Listing together = ScanUp({"198.18.50.1-254", "198.18.51.1-254"});
  EXPECT_EQ(together.up, hosts) << together.output;
}

// The rule's table gives the source toward 198.18.52.0/24, alone and among
// the other routes; the prohibited address is said as the kernel says it.
TEST_F(SplitRoutes, PolicyRuleAndProhibitedRouteAsTheKernelHasThem) {
  const Listing alone = ScanUp({"198.18.52.10"});
  EXPECT_EQ(alone.up, std::vector<std::string>{"198.18.52.10"}) << alone.output;
  const ScanhostRun run = RunScanhost(
      {"-n", "--plugin", HOSTILE_MODULE, "--columns", "Ping", "198.18.51.1-12", "198.18.52.1-12"});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_NE(run.output.find("198.18.52.1 "), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("198.18.52.10 "), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("198.18.51.10 "), std::string::npos) << run.output;
  EXPECT_NE(run.errors.find("2 of 24 addresses could not be probed: "), std::string::npos)
      << run.errors;
}

}  // namespace
