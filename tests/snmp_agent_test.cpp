// The SNMP plug-ins against a real net-snmp agent in the test's own network
// namespace, loaded as a host loads them.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "scanhost/modules/plugin_loader.h"
#include "snmp_query/snmp_scan.h"
#include "snmp_query/system_columns.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/network_sandbox.h"
#include "tests/support/open_descriptors.h"
#include "tests/support/snmp_agent.h"
#include "tests/support/snmp_reply.h"
#include "tests/support/snmp_request.h"

namespace {

const std::string kShortDescription = "Linux lab 12";  // 12 characters
const std::string kLongDescription =
    "Linux lab-agent-long 6.1.0-28-amd64 #1 SMP PREEMPT_DYNAMIC Debian 6.1.119-1 "
    "(2024-11-22) x86_64, rack B4 slot 17, maintained by the network team, "
    "contact noc@lab.invalid";
const std::string kOtherDescription = "Agent of another community";
const std::string kOtherCommunity = "lab-public";
const std::string kLongCommunity = "lab-" + std::string(140, 'c');
const std::regex kUptimePattern("^ {0,3}[0-9]{1,3} days [0-9]{2}:[0-9]{2}:[0-9]{2}$");

class SnmpAgentTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!PrivateNetworkReady()) return;
    shortAgent = new SnmpAgent("127.0.0.1", kShortDescription);
    longAgent = new SnmpAgent("127.0.0.2", kLongDescription);
    // Answers varnek, a short other community and one that needs long-form
    // lengths in the request.
    otherAgent = new SnmpAgent("127.0.0.6", kOtherDescription, {kOtherCommunity, kLongCommunity});
    agentsUp = shortAgent->WaitUntilAnswering() && longAgent->WaitUntilAnswering() &&
               otherAgent->WaitUntilAnswering();
  }
  static void TearDownTestSuite() {
    delete shortAgent;
    delete longAgent;
    delete otherAgent;
    shortAgent = longAgent = otherAgent = nullptr;
  }
  void SetUp() override {
    if (!PrivateNetworkReady()) GTEST_SKIP() << PrivateNetworkProblem();
    ASSERT_TRUE(agentsUp) << "snmpd did not answer; see " << shortAgent->log();
    ASSERT_TRUE(label.loaded()) << label.error();
    ASSERT_TRUE(clock.loaded()) << clock.error();
  }

  static std::string ScanText(ScanFunction scan, const char* address,
                              const std::string& before = "", int32_t textSize = 1024) {
    std::vector<char> text(static_cast<std::size_t>(textSize), '\0');
    before.copy(text.data(), before.size());
    EXPECT_EQ(scan(Ipv4(address), text.data(), textSize), 1);
    return text.data();
  }

  static SnmpAgent* shortAgent;
  static SnmpAgent* longAgent;
  static SnmpAgent* otherAgent;
  static bool agentsUp;
  PluginModule label{AGENTLABEL_MODULE};
  PluginModule clock{AGENTCLOCK_MODULE};
};

SnmpAgent* SnmpAgentTest::shortAgent = nullptr;
SnmpAgent* SnmpAgentTest::longAgent = nullptr;
SnmpAgent* SnmpAgentTest::otherAgent = nullptr;
bool SnmpAgentTest::agentsUp = false;

// A UDP socket bound to address:port, closed with the object.
struct BoundSocket {
  BoundSocket(const char* address, uint16_t port) {
    fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    local.sin_addr.s_addr = Ipv4(address);
    bound = bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0;
  }
  ~BoundSocket() { close(fd); }
  int fd;
  bool bound;
};

// The default sysDescr request with the request-id that `sent` carries:
// with settings set, ids start at a random point.
Bytes DefaultRequestWithIdOf(const Bytes& sent) {
  uint32_t id = 0;
  for (std::size_t i = 0; sent.size() > 17 && i < sent[16] && 17 + i < sent.size(); ++i)
    id = (id << 8) | sent[17 + i];
  CommunityRequest expected;
  if (!BuildCommunityRequest(kSysDescr.arc, "varnek", 6, expected, kSnmpV1, id)) return {};
  return Bytes(expected.bytes, expected.bytes + expected.size);
}

TEST_F(SnmpAgentTest, ExportedScansShowDescriptionAndUptime) {
  ASSERT_EQ(label.Init(), 1);
  ASSERT_EQ(clock.Init(), 1);
  EXPECT_EQ(ScanText(label.Scan, "127.0.0.1"), kShortDescription);
  EXPECT_EQ(ScanText(label.Scan, "127.0.0.2"), kLongDescription);
  EXPECT_EQ(ScanText(label.Scan, "127.0.0.2", "", 41), kLongDescription.substr(0, 40));
  EXPECT_EQ(ScanText(label.Scan, "127.0.0.1", "x"), "x" + kShortDescription);
  const std::string uptime = ScanText(clock.Scan, "127.0.0.1");
  EXPECT_TRUE(std::regex_match(uptime, kUptimePattern)) << '"' << uptime << '"';
  // Both agents started seconds ago: the same day count, cut after "days".
  EXPECT_EQ(ScanText(clock.Scan, "127.0.0.2", "", 10), uptime.substr(0, 9));
  EXPECT_EQ(label.Finalize(), 1);
  EXPECT_EQ(clock.Finalize(), 1);
}

// The SNMP settings of a scan, as a host sets them before Init. On the way
// out the variables are removed and both modules take the defaults again.
class SnmpSettingsGuard {
 public:
  SnmpSettingsGuard(PluginModule& label, PluginModule& clock) : label_(label), clock_(clock) {}
  ~SnmpSettingsGuard() {
    for (const char* name :
         {"PROBE_SNMP_COMMUNITY", "PROBE_SNMP_WAIT", "PROBE_SNMP_RETRIES", "PROBE_SNMP_PORT"})
      unsetenv(name);
    for (PluginModule* module : {&label_, &clock_}) {
      EXPECT_EQ(module->Init(), 1);
      module->Finalize();
    }
  }
  static void Set(const char* name, const std::string& value) { setenv(name, value.c_str(), 1); }

 private:
  PluginModule& label_;
  PluginModule& clock_;
};

// Takes every datagram waiting on `fd` (none: empty).
std::vector<Bytes> Datagrams(int fd) {
  std::vector<Bytes> taken;
  for (int i = 0; i < 16; ++i) {
    uint8_t bytes[1024];
    const ssize_t got = recv(fd, bytes, sizeof bytes, MSG_DONTWAIT);
    if (got < 0) break;
    taken.emplace_back(bytes, bytes + got);
  }
  return taken;
}

TEST_F(SnmpAgentTest, AnotherCommunityIsAnswered) {
  SnmpSettingsGuard settings(label, clock);
  for (const std::string& community : {kOtherCommunity, kLongCommunity}) {
    SCOPED_TRACE(community.size());
    SnmpSettingsGuard::Set("PROBE_SNMP_COMMUNITY", community);
    SnmpSettingsGuard::Set("PROBE_SNMP_WAIT", "0.5");
    ASSERT_EQ(label.Init(), 1);
    ASSERT_EQ(clock.Init(), 1);
    EXPECT_EQ(ScanText(label.Scan, "127.0.0.6"), kOtherDescription);
    const std::string uptime = ScanText(clock.Scan, "127.0.0.6");
    EXPECT_TRUE(std::regex_match(uptime, kUptimePattern)) << '"' << uptime << '"';
    // The agent at 127.0.0.1 knows only varnek: it drops the request.
    EXPECT_EQ(ScanText(label.Scan, "127.0.0.1"), "TimeOut");
    label.Finalize();
    clock.Finalize();
  }
}

TEST_F(SnmpAgentTest, ShortWaitAndRetriesOnASilentAddress) {
  SnmpSettingsGuard settings(label, clock);
  BoundSocket silent("127.0.0.3", 161);  // reads nothing, answers nothing
  ASSERT_TRUE(silent.bound);
  SnmpSettingsGuard::Set("PROBE_SNMP_WAIT", "0.2");
  SnmpSettingsGuard::Set("PROBE_SNMP_RETRIES", "2");
  ASSERT_EQ(label.Init(), 1);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ScanText(label.Scan, "127.0.0.3", "was "), "was TimeOut");
  // Only a bound that catches the default 10-second wait; the time itself
  // is for the benchmark.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  // Three datagrams, each the same request: the default one but for its
  // request-id, drawn from a random start since settings are set.
  const std::vector<Bytes> sent = Datagrams(silent.fd);
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent, std::vector<Bytes>(3, DefaultRequestWithIdOf(sent[0])));
  label.Finalize();
}

// What the exported Scan sends with nothing set, caught by a listener that
// answers it: the 39 bytes, byte for byte, in one datagram.
TEST_F(SnmpAgentTest, NothingSetSendsTheFixedRequest) {
  SnmpSettingsGuard settings(label, clock);
  BoundSocket listener("127.0.0.7", 161);
  ASSERT_TRUE(listener.bound);
  const Bytes description = {0x30, 0x25, 0x02, 0x01, 0x00, 0x04, 0x06, 'v',  'a',  'r',
                             'n',  'e',  'k',  0xA1, 0x18, 0x02, 0x01, 0x01, 0x02, 0x01,
                             0x00, 0x02, 0x01, 0x00, 0x30, 0x0D, 0x30, 0x0B, 0x06, 0x07,
                             0x2B, 0x06, 0x01, 0x02, 0x01, 0x01, 0x01, 0x05, 0x00};
  Bytes uptime = description;
  uptime[36] = 0x03;
  ASSERT_EQ(label.Init(), 1);
  ASSERT_EQ(clock.Init(), 1);
  for (ScanFunction scan : {label.Scan, clock.Scan}) {
    std::vector<Bytes> caught;
    std::thread answer([&] {
      pollfd ready{listener.fd, POLLIN, 0};
      if (poll(&ready, 1, 5000) != 1) return;
      sockaddr_in asker{};
      socklen_t length = sizeof asker;
      uint8_t bytes[1024];
      const ssize_t got = recvfrom(listener.fd, bytes, sizeof bytes, 0,
                                   reinterpret_cast<sockaddr*>(&asker), &length);
      if (got < 0) return;
      caught.emplace_back(bytes, bytes + got);
      const Bytes reply = Response(1, 0x04, Text("caught"));
      sendto(listener.fd, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&asker),
             length);
    });
    ScanText(scan, "127.0.0.7");
    answer.join();
    const std::vector<Bytes> later = Datagrams(listener.fd);  // nothing more may come
    caught.insert(caught.end(), later.begin(), later.end());
    EXPECT_EQ(caught, std::vector<Bytes>{scan == label.Scan ? description : uptime});
  }
  label.Finalize();
  clock.Finalize();
}

// PROBE_SNMP_PORT: every request goes to that port, the default request but
// for its request-id (the wait is set too), and nothing goes to 161.
TEST_F(SnmpAgentTest, PortVariableSendsThereAlone) {
  SnmpSettingsGuard settings(label, clock);
  BoundSocket usual("127.0.0.8", 161);
  BoundSocket recording("127.0.0.8", 1161);
  ASSERT_TRUE(usual.bound && recording.bound);
  SnmpSettingsGuard::Set("PROBE_SNMP_PORT", "1161");
  SnmpSettingsGuard::Set("PROBE_SNMP_WAIT", "0.2");
  ASSERT_EQ(label.Init(), 1);
  EXPECT_EQ(ScanText(label.Scan, "127.0.0.8"), "TimeOut");  // the listener reads, never answers
  const std::vector<Bytes> sent = Datagrams(recording.fd);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], DefaultRequestWithIdOf(sent[0]));
  EXPECT_TRUE(Datagrams(usual.fd).empty());
  label.Finalize();
  // A real agent on that port answers.
  SnmpAgent agent("127.0.0.10", "Recording agent", {}, "", "", 1161);
  ASSERT_TRUE(agent.WaitUntilAnswering()) << agent.log();
  SnmpSettingsGuard::Set("PROBE_SNMP_WAIT", "2");
  ASSERT_EQ(label.Init(), 1);
  EXPECT_EQ(ScanText(label.Scan, "127.0.0.10"), "Recording agent");
  label.Finalize();
}

struct RefusedCase {
  const char* variable;
  std::string value;
};

TEST_F(SnmpAgentTest, RefusedSettingsSendNothingAndShowNothing) {
  BoundSocket listener("127.0.0.7", 161);
  ASSERT_TRUE(listener.bound);
  const RefusedCase rows[] = {
      {"PROBE_SNMP_COMMUNITY", ""},  {"PROBE_SNMP_COMMUNITY", std::string(256, 'c')},
      {"PROBE_SNMP_WAIT", "0"},      {"PROBE_SNMP_WAIT", "60.5"},
      {"PROBE_SNMP_WAIT", "1,5"},    {"PROBE_SNMP_RETRIES", "11"},
      {"PROBE_SNMP_RETRIES", "two"}, {"PROBE_SNMP_PORT", "0"},
      {"PROBE_SNMP_PORT", "65536"},  {"PROBE_SNMP_PORT", "snmp"},
  };
  for (const RefusedCase& row : rows) {
    SCOPED_TRACE(std::string(row.variable) + "=" + row.value.substr(0, 16));
    SnmpSettingsGuard settings(label, clock);
    SnmpSettingsGuard::Set("PROBE_SNMP_COMMUNITY", "lab-public");  // good on its own
    SnmpSettingsGuard::Set(row.variable, row.value);
    EXPECT_EQ(label.Init(), 0);
    EXPECT_EQ(clock.Init(), 0);
    EXPECT_EQ(ScanText(label.Scan, "127.0.0.7", "kept"), "kept");
    EXPECT_EQ(ScanText(clock.Scan, "127.0.0.6", "kept"), "kept");  // an agent that would answer
    EXPECT_TRUE(Datagrams(listener.fd).empty());
    label.Finalize();
    clock.Finalize();
  }
}

TEST_F(SnmpAgentTest, InfoAndOptionsOfTheLoadedModules) {
  PluginInfo info{};
  ASSERT_EQ(label.Info(&info), 1);
  EXPECT_STREQ(info.Name, "SysDescr");
  ASSERT_EQ(clock.Info(&info), 1);
  EXPECT_STREQ(info.Name, "SystimeUp");
  EXPECT_EQ(info.PluginLevel, 216);
  EXPECT_EQ(label.Options(nullptr), 1);
  EXPECT_EQ(clock.Options(nullptr), 1);
}

TEST_F(SnmpAgentTest, ClosedPortLeavesTheTextUnchanged) {
  // Nothing listens on 127.0.0.9:161: the port-unreachable ends the wait.
  EXPECT_EQ(ScanText(label.Scan, "127.0.0.9", "kept"), "kept");
  EXPECT_EQ(ScanText(clock.Scan, "127.0.0.9", "kept"), "kept");
}

TEST_F(SnmpAgentTest, SilentAgentGivesTimeOut) {
  BoundSocket silent("127.0.0.3", 161);  // reads nothing, answers nothing
  ASSERT_TRUE(silent.bound);
  char text[32] = "was ";
  SnmpScan(Ipv4("127.0.0.3"), text, sizeof text, kDescriptionColumn, AgentEndpoint{161, 300});
  EXPECT_STREQ(text, "was TimeOut");
}

// A router namespace beside the test's own that answers every datagram for
// 198.18.9.0/24 with an ICMP host-unreachable. Removed with the object.
class UnreachableRouter {
 public:
  UnreachableRouter() : name_("probe-rtr-" + std::to_string(getpid())) {
    ready_ = Run("ip netns add " + name_) &&
             Run("ip link add probe-v0 type veth peer name probe-v1 netns " + name_) &&
             Run("ip addr add 198.18.8.1/24 dev probe-v0") && Run("ip link set probe-v0 up") &&
             Run(In("ip addr add 198.18.8.2/24 dev probe-v1")) &&
             Run(In("ip link set probe-v1 up")) && Run(In("ip link set lo up")) &&
             Run(In("sysctl -qw net.ipv4.ip_forward=1")) &&
             Run(In("ip route add unreachable 198.18.9.0/24")) &&
             Run("ip route add 198.18.9.0/24 via 198.18.8.2");
  }
  ~UnreachableRouter() { Run("ip netns del " + name_ + " 2>/dev/null"); }
  bool ready() const { return ready_; }

 private:
  std::string In(const std::string& command) const {
    return "ip netns exec " + name_ + " " + command;
  }
  static bool Run(const std::string& command) { return std::system(command.c_str()) == 0; }
  std::string name_;
  bool ready_ = false;
};

TEST_F(SnmpAgentTest, HostUnreachableDoesNotEndTheWait) {
  UnreachableRouter router;
  ASSERT_TRUE(router.ready());
  char text[32] = "";
  SnmpScan(Ipv4("198.18.9.9"), text, sizeof text, kDescriptionColumn, AgentEndpoint{161, 500});
  EXPECT_STREQ(text, "TimeOut");
}

TEST_F(SnmpAgentTest, FailedSendLeavesTheTextUnchanged) {
  char text[32] = "kept";
  // Port 0 is refused by sendto itself: nothing goes out.
  SnmpScan(Ipv4("127.0.0.1"), text, sizeof text, kDescriptionColumn, AgentEndpoint{0, 5000});
  EXPECT_STREQ(text, "kept");
}

// A stranger answers first, from another address, then the agent: only
// the agent's answer counts.
TEST_F(SnmpAgentTest, DatagramFromAnotherSenderIsNotTheReply) {
  BoundSocket agent("127.0.0.4", 161);
  BoundSocket stranger("127.0.0.5", 161);
  ASSERT_TRUE(agent.bound && stranger.bound);
  std::thread answer([&] {
    pollfd ready{agent.fd, POLLIN, 0};
    if (poll(&ready, 1, 5000) != 1) return;
    uint8_t request[64];
    sockaddr_in asker{};
    socklen_t length = sizeof asker;
    if (recvfrom(agent.fd, request, sizeof request, 0, reinterpret_cast<sockaddr*>(&asker),
                 &length) <= 0)
      return;
    const Bytes forged = Response(1, 0x04, Text("from a stranger"));
    sendto(stranger.fd, forged.data(), forged.size(), 0, reinterpret_cast<sockaddr*>(&asker),
           length);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const Bytes reply = Response(1, 0x04, Text("from the agent"));
    sendto(agent.fd, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&asker), length);
  });
  char text[64] = "";
  SnmpScan(Ipv4("127.0.0.4"), text, sizeof text, kDescriptionColumn, AgentEndpoint{161, 5000});
  answer.join();
  EXPECT_STREQ(text, "from the agent");
}

TEST_F(SnmpAgentTest, SixtyFourConcurrentScansEachGetTheirOwnText) {
  ASSERT_EQ(label.Init(), 1);
  constexpr int kThreads = 64;
  std::vector<std::string> texts(kThreads);
  std::vector<std::thread> threads;
  std::atomic<bool> go{false};
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      while (!go) std::this_thread::yield();
      const ScanFunction scan = i % 4 == 3 ? clock.Scan : label.Scan;
      texts[static_cast<std::size_t>(i)] = ScanText(scan, i % 2 ? "127.0.0.2" : "127.0.0.1");
    });
  }
  go = true;
  for (auto& thread : threads) thread.join();
  for (int i = 0; i < kThreads; ++i) {
    const std::string& text = texts[static_cast<std::size_t>(i)];
    if (i % 4 == 3)
      EXPECT_TRUE(std::regex_match(text, kUptimePattern)) << i << ": " << text;
    else
      EXPECT_EQ(text, i % 2 ? kLongDescription : kShortDescription) << i;
  }
  EXPECT_EQ(label.Finalize(), 1);
}

TEST_F(SnmpAgentTest, ScanAllocatesNothing) {
  char text[1024] = "";
  for (const char* address : {"127.0.0.1", "127.0.0.9"}) {
    for (ScanFunction scan : {label.Scan, clock.Scan}) {
      const std::size_t before = AllocationsOnThisThread();
      text[0] = '\0';
      scan(Ipv4(address), text, sizeof text);
      EXPECT_EQ(AllocationsOnThisThread(), before) << address;
    }
  }
  EXPECT_NE(text[0], 'X');  // keeps the calls from being optimised away
}

TEST_F(SnmpAgentTest, NoDescriptorOutlivesAThousandScans) {
  const int before = OpenDescriptors();
  int answered = 0;
  for (int i = 0; i < 1000; ++i) {
    const std::string text = ScanText(label.Scan, i % 2 ? "127.0.0.9" : "127.0.0.1");
    answered += text == kShortDescription;
  }
  EXPECT_EQ(answered, 500);
  EXPECT_EQ(OpenDescriptors(), before);
}

}  // namespace
