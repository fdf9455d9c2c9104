// Discovery against hosts in network namespaces of this test's own: on the
// scanner's link a host that answers only ARP; behind a router hosts that
// answer only ICMP echo, only TCP (a closed port's RST, or one listening
// port's SYN-ACK) or nothing; each found or not, with raw sockets and
// without the right to open them. Then the program: the Ping column, and
// -Pn calling the modules for every address as without discovery, and the
// ARP MAC cells that discovery's ARP replies fill without the module.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "scanhost/discovery/host_discovery.h"
#include "scanhost/discovery/round_trip.h"
#include "scanhost/tests/discovery_lab.h"
#include "scanhost/tests/scanhost_process.h"
#include "tests/support/case_name.h"
#include "tests/support/network_sandbox.h"
#include "tests/support/raw_socket_right.h"

namespace {

std::string Prefix() { return LabPrefix("ds"); }

// The hosts, each a namespace; the scanner is this process's own private
// namespace.
//   198.18.5.1/24 (scanner) -- 198.18.5.10  arp:    answers ARP only
//                              198.18.5.20           nobody
//   198.18.6.1/30 (scanner) -- 198.18.6.2   router: 198.18.7.1/24 on a bridge
//     198.18.7.10  icmp:   echo only (its TCP goes to a blackhole)
//     198.18.7.11  closed: ICMP echo ignored, every port closed (RST)
//     198.18.7.12  open:   ICMP echo ignored, 443 listening, every other
//                          port's RST (below 10000) dropped
//     198.18.7.13  mute:   drops all it would send
//     198.18.7.20          nobody (a blackhole route on the router)
class DiscoveryNetwork : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!PrivateNetworkReady()) return;
    const std::string p = Prefix();
    std::string script = "for n in arp router icmp closed open mute; do ip netns add " + p +
                         "$n; "
                         "ip -n " +
                         p +
                         "$n link set lo up; done\n"
                         // The on-link host.
                         "ip link add " +
                         p + "l type veth peer name eth0 netns " + p +
                         "arp\n"
                         "ip addr add 198.18.5.1/24 dev " +
                         p + "l; ip link set " + p +
                         "l up\n"
                         "ip -n " +
                         p + "arp addr add 198.18.5.10/24 dev eth0; ip -n " + p +
                         "arp link set eth0 up\n"
                         "ip -n " +
                         p +
                         "arp rule add prio 100 blackhole\n"
                         // The router and its bridge.
                         "ip link add " +
                         p + "r type veth peer name up0 netns " + p +
                         "router\n"
                         "ip addr add 198.18.6.1/30 dev " +
                         p + "r; ip link set " + p +
                         "r up\n"
                         "ip route add 198.18.7.0/24 via 198.18.6.2\n"
                         "ip -n " +
                         p + "router addr add 198.18.6.2/30 dev up0; ip -n " + p +
                         "router link set up0 up\n"
                         "ip -n " +
                         p + "router link add br0 type bridge; ip -n " + p +
                         "router link set br0 up\n"
                         "ip -n " +
                         p +
                         "router addr add 198.18.7.1/24 dev br0\n"
                         "ip -n " +
                         p +
                         "router route add blackhole 198.18.7.20/32\n"
                         "ip netns exec " +
                         p + "router sysctl -qw net.ipv4.ip_forward=1\n";
    const std::map<std::string, std::string> hosts{
        {"icmp", "10"}, {"closed", "11"}, {"open", "12"}, {"mute", "13"}};
    for (const auto& [name, octet] : hosts) {
      script += "ip -n " + p + "router link add d" + octet + " type veth peer name eth0 netns " +
                p + name +
                "\n"
                "ip -n " +
                p + "router link set d" + octet +
                " master br0 up\n"
                "ip -n " +
                p + name + " addr add 198.18.7." + octet +
                "/24 dev eth0\n"
                "ip -n " +
                p + name +
                " link set eth0 up\n"
                "ip -n " +
                p + name + " route add default via 198.18.7.1\n";
    }
    script += "ip -n " + p +
              "icmp rule add prio 100 ipproto tcp blackhole\n"
              "ip netns exec " +
              p +
              "closed sysctl -qw net.ipv4.icmp_echo_ignore_all=1\n"
              "ip netns exec " +
              p +
              "open sysctl -qw net.ipv4.icmp_echo_ignore_all=1\n"
              "ip -n " +
              p +
              "open rule add prio 100 ipproto tcp sport 1-442 blackhole\n"
              "ip -n " +
              p +
              "open rule add prio 101 ipproto tcp sport 444-9999 blackhole\n"
              "ip -n " +
              p +
              "mute rule add prio 100 blackhole\n"
              // Ping sockets for every group, for the runs without raw sockets.
              "sysctl -qw net.ipv4.ping_group_range='0 2147483647'\n";
    ready_ = RunScript(script) == 0 && Listen(p + "open", 443);
  }

  static void TearDownTestSuite() {
    if (listener_ >= 0) close(listener_);
    listener_ = -1;
    const std::string p = Prefix();
    const int removed = std::system(("for n in arp router icmp closed open mute; do ip netns del " +
                                     p + "$n 2>/dev/null; done; ip link del " + p +
                                     "l 2>/dev/null; ip link del " + p + "r 2>/dev/null; true")
                                        .c_str());
    (void)removed;  // whatever was left is gone either way
  }

  void SetUp() override {
    if (!PrivateNetworkReady()) GTEST_SKIP() << PrivateNetworkProblem();
    ASSERT_TRUE(ready_) << "the namespaces could not be made";
  }

  // A socket listening on `port` inside namespace `name`, made on a thread
  // that enters it (a socket keeps the namespace it was made in).
  static bool Listen(const std::string& name, uint16_t port) {
    std::thread maker([&] {
      const int space = open(("/run/netns/" + name).c_str(), O_RDONLY | O_CLOEXEC);
      if (space < 0 || setns(space, CLONE_NEWNET) != 0) return;
      close(space);
      const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_in any{};
      any.sin_family = AF_INET;
      any.sin_port = htons(port);
      if (bind(fd, reinterpret_cast<sockaddr*>(&any), sizeof any) == 0 && listen(fd, 16) == 0)
        listener_ = fd;
      else if (fd >= 0)
        close(fd);
    });
    maker.join();
    return listener_ >= 0;
  }

  static inline bool ready_ = false;
  static inline int listener_ = -1;
};

AddressSet Targets() {
  AddressSet targets;
  targets.Add({0xC6120500 + 2, 0xC6120500 + 40});  // 198.18.5.2-40
  targets.Add({0xC6120700 + 2, 0xC6120700 + 40});  // 198.18.7.2-40
  return targets;
}

std::vector<std::string> UpAddresses(const DiscoveryResult& result) {
  std::vector<std::string> up;
  for (uint64_t i = 0; i < result.up.Count(); ++i) up.push_back(FormatAddress(result.up.At(i)));
  return up;
}

const std::vector<std::string> kExpectedUp{"198.18.5.10", "198.18.7.10", "198.18.7.11",
                                           "198.18.7.12"};

TEST_F(DiscoveryNetwork, WithRawSocketsEveryKindOfAnswerCounts) {
  DiscoveryPlan plan;
  std::string error;
  ASSERT_TRUE(PrepareDiscovery("", &plan, &error)) << error;
  const std::atomic<bool> stop{false};
  const DiscoveryResult result = DiscoverHosts(Targets(), plan, kDefaultSweepPace, stop);
  EXPECT_TRUE(result.rawSockets);
  EXPECT_FALSE(result.arpByKernel);
  EXPECT_EQ(UpAddresses(result), kExpectedUp);
  for (uint64_t i = 0; i < result.up.Count(); ++i)
    EXPECT_NE(RoundTripOf(result, result.up.At(i)), kNoRoundTrip);
  EXPECT_EQ(RoundTripOf(result, 0xC6120714), kNoRoundTrip);  // 198.18.7.20
}

TEST_F(DiscoveryNetwork, WithoutRawSocketsTheKernelAndConnectFindTheSameHosts) {
  DiscoveryResult result;
  bool dropped = false;
  // Capabilities belong to a thread: this one runs without CAP_NET_RAW.
  std::thread unprivileged([&] {
    dropped = DropRawSocketRight();
    if (!dropped) return;
    DiscoveryPlan plan;
    std::string error;
    if (!PrepareDiscovery("", &plan, &error)) return;
    const std::atomic<bool> stop{false};
    result = DiscoverHosts(Targets(), plan, kDefaultSweepPace, stop);
  });
  unprivileged.join();
  ASSERT_TRUE(dropped) << "could not drop CAP_NET_RAW";
  EXPECT_FALSE(result.rawSockets);
  EXPECT_TRUE(result.pingSocket);
  EXPECT_TRUE(result.arpByKernel);
  EXPECT_EQ(UpAddresses(result), kExpectedUp);
}

TEST_F(DiscoveryNetwork, AnInterfaceLimitsArpToItsSubnet) {
  // From the router's link only, the on-link host is asked by ICMP and TCP,
  // to which it never answers.
  DiscoveryPlan plan;
  std::string error;
  ASSERT_TRUE(PrepareDiscovery(Prefix() + "r", &plan, &error)) << error;
  AddressSet targets;
  targets.Add({0xC612050A, 0xC612050A});  // 198.18.5.10
  const std::atomic<bool> stop{false};
  const DiscoveryResult result = DiscoverHosts(targets, plan, kDefaultSweepPace, stop);
  EXPECT_EQ(result.up.Count(), 0u);
}

// The program: rows for the hosts found up only, each with its Ping text;
// -Pn calls the module for every address and leaves Ping blank.
TEST_F(DiscoveryNetwork, PingColumnInTheTableAndPnAsBefore) {
  const ScanhostRun found = RunScanhost({"-q", "-n", "--plugin", HOSTILE_MODULE, "--columns",
                                         "Ping", "198.18.5.2-40", "198.18.7.2-40"});
  ASSERT_EQ(found.status, 0) << found.errors;
  const std::regex row("(198\\.18\\.[57]\\.\\d+) +(<1|\\d+) ms");
  std::vector<std::string> listed;
  std::string lines = found.output;
  EXPECT_EQ(lines.substr(0, lines.find('\n')), "Address      Ping") << lines;
  for (auto at = std::sregex_iterator(lines.begin(), lines.end(), row);
       at != std::sregex_iterator(); ++at)
    listed.push_back((*at)[1]);
  EXPECT_EQ(listed, kExpectedUp) << lines;

  // The hostile module answers every address it is called for; under -Pn
  // Ping shows only when named, and blank.
  const ScanhostRun every = RunScanhost(
      {"-q", "-n", "-Pn", "--plugin", HOSTILE_MODULE, "--format", "csv", "198.18.7.12-14"});
  ASSERT_EQ(every.status, 0) << every.errors;
  EXPECT_EQ(every.output.rfind("address,\"Hostile", 0), 0u) << every.output;
  const ScanhostRun named =
      RunScanhost({"-q", "-n", "-Pn", "--plugin", HOSTILE_MODULE, "--format", "csv", "--columns",
                   "Ping,Hostile, \"col\"", "198.18.7.12-14"});
  ASSERT_EQ(named.status, 0) << named.errors;
  EXPECT_EQ(named.output.rfind("address,Ping,\"Hostile", 0), 0u) << named.output;
  for (const char* address : {"198.18.7.12", "198.18.7.13", "198.18.7.14"})
    EXPECT_NE(named.output.find(std::string("\n") + address + ",,\"a,b"), std::string::npos)
        << named.output;
  const ScanhostRun unknown =
      RunScanhost({"-e", "nosuch0", "--plugin", HOSTILE_MODULE, "198.18.7.12"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_EQ(unknown.errors, "scanhost: -e: no interface named 'nosuch0' (see ip link)\n");
}

// The hardware address of `device` in namespace `space`, as the column
// writes it.
std::string HardwareAddressOf(const std::string& space, const std::string& device) {
  const std::string command =
      "ip netns exec " + space + " cat /sys/class/net/" + device + "/address";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return "";
  char line[64] = "";
  const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
  pclose(pipe);
  std::string text = read ? std::string(line, std::strlen(line)) : "";
  while (!text.empty() && text.back() == '\n') text.pop_back();
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// What -v says of the ARP MAC column: its calls, and the texts discovery gave.
struct HardwareFigures {
  int calls = -1;
  int fromDiscovery = 0;
};
HardwareFigures HardwareFiguresOf(const std::string& errors) {
  static const std::regex line(
      "column ARP MAC: \\d+ of \\d+ addresses answered; (\\d+) calls,"
      "[^;\n]*(; (\\d+) from discovery)?\n");
  std::smatch found;
  HardwareFigures figures;
  if (!std::regex_search(errors, found, line)) return figures;
  figures.calls = std::stoi(found[1]);
  if (found[3].matched) figures.fromDiscovery = std::stoi(found[3]);
  return figures;
}

struct HardwareRun {
  std::string name;
  std::vector<std::string> options;
  bool unprivileged;
  int calls;          // of the module, for the two addresses
  int fromDiscovery;  // cells filled from discovery's ARP replies
};

// The on-link host's ARP reply gives its cell during discovery; the routed
// host, a run with -Pn and one without the raw-socket right call the
// module. Every run shows the same cells.
TEST_F(DiscoveryNetwork, HardwareAddressFromDiscoveryOnlyWhereItSawOne) {
  const std::string hardware = HardwareAddressOf(Prefix() + "arp", "eth0");
  ASSERT_EQ(hardware.size(), 17u) << hardware;
  const std::string expected = "address,ARP MAC\r\n198.18.5.10," + hardware + "\r\n";
  const HardwareRun runs[] = {
      {"discovery_by_raw_sockets", {}, false, 1, 1},
      {"no_discovery", {"-Pn"}, false, 2, 0},
      {"no_raw_socket_right", {}, true, 2, 0},
  };
  std::string firstOutput;
  for (const HardwareRun& run : runs) {
    std::vector<std::string> arguments{"-v",     "-n",       "--all",         "--format",
                                       "csv",    "--plugin", LINKADDR_MODULE, "--columns",
                                       "ARP MAC"};
    arguments.insert(arguments.end(), run.options.begin(), run.options.end());
    arguments.push_back("198.18.5.10");
    arguments.push_back("198.18.7.10");
    const std::vector<std::string> launcher =
        run.unprivileged ? std::vector<std::string>{"setpriv", "--reuid=65534", "--regid=65534",
                                                    "--clear-groups", "--"}
                         : std::vector<std::string>{};
    if (run.unprivileged && geteuid() != 0) continue;  // already without the right
    const ScanhostRun done = RunScanhost(arguments, {}, launcher);
    ASSERT_EQ(done.status, 0) << run.name << "\n" << done.errors;
    EXPECT_EQ(done.output.rfind(expected, 0), 0u) << run.name << "\n" << done.output;
    if (firstOutput.empty()) firstOutput = done.output;
    EXPECT_EQ(done.output, firstOutput) << run.name;
    const HardwareFigures figures = HardwareFiguresOf(done.errors);
    EXPECT_EQ(figures.calls, run.calls) << run.name << "\n" << done.errors;
    EXPECT_EQ(figures.fromDiscovery, run.fromDiscovery) << run.name << "\n" << done.errors;
  }
}

}  // namespace
