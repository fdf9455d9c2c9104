// The alias and hardware-address modules, loaded as a host loads them, on
// the scanning side of a lab (lab/with-lab): a real resolver with a hosts
// file and dnsmasq, real ARP toward test hosts in their own namespaces.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/if_ether.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "scanhost/modules/plugin_loader.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/dns_wire_name.h"
#include "tests/support/lab_side.h"
#include "tests/support/network_sandbox.h"
#include "tests/support/open_descriptors.h"
#include "tests/support/raw_socket_right.h"
#include "tests/support/scratch_dir.h"

namespace {

// Forgets what the scanning side knows of its neighbours, so that the next
// resolution really asks.
void ForgetNeighbours() { ASSERT_EQ(std::system("ip neigh flush dev br0"), 0); }

bool KernelKnows(const std::string& address) {
  const std::string command = "ip neigh show " + address + " dev br0 | grep -q lladdr";
  return std::system(command.c_str()) == 0;
}

std::string HardwareText(uint32_t lastOctet) {
  char text[32];
  std::snprintf(text, sizeof text, "0A:1B:2C:3D:4E:%02u", lastOctet);
  return text;
}

class NamesLabTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string whyNot = WhyNotOnLabSide();
    if (!whyNot.empty()) GTEST_SKIP() << "not in a lab (run through lab/with-lab): " << whyNot;
    ASSERT_TRUE(names.loaded()) << names.error();
    ASSERT_TRUE(link.loaded()) << link.error();
  }

  struct Scanned {
    int32_t result;
    std::string text;
  };
  static Scanned ScanText(ScanFunction scan, const std::string& address,
                          const std::string& before = "", int32_t textSize = 1024) {
    std::vector<char> text(static_cast<std::size_t>(textSize) + 1, '#');
    text.back() = '!';  // guard byte after the host's buffer
    before.copy(text.data(), before.size());
    text[before.size()] = '\0';
    const int32_t result = scan(Ipv4(address.c_str()), text.data(), textSize);
    EXPECT_EQ(text.back(), '!') << "written past the buffer";
    return {result, text.data()};
  }

  PluginModule names{DNSNAMES_MODULE};
  PluginModule link{LINKADDR_MODULE};
};

struct Row {
  const char* address;
  std::string before;
  int32_t textSize;
  int32_t result;
  std::string after;
};

// The lab's hosts-file entry for 198.18.0.13: 32 aliases of 39 characters,
// more than the resolver's first buffer holds.
std::string ManyAliases() {
  std::string text;
  for (int i = 1; i <= 32; ++i) {
    char alias[64];
    std::snprintf(alias, sizeof alias, "<long-alias-%02d-abcdefghijklmnopqrstuvwxy>", i);
    text += alias;
  }
  return text;
}

// A record the loaded module filled: the host's bytes as they were, the
// levels written, every text field its text and then only NULs to its end.
void ExpectFilledRecord(const PluginInfo& info, int16_t hostLevel) {
  EXPECT_EQ(info.HostLevel, hostLevel);
  const auto* bytes = reinterpret_cast<const uint8_t*>(&info);
  EXPECT_EQ(bytes[2], 0xCC);
  EXPECT_EQ(bytes[3], 0xCC);
  const uint8_t levelAndFlags[8] = {0xD8, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(bytes + 4, levelAndFlags, 8), 0);
  const std::pair<const char*, std::size_t> fields[] = {{info.Name, sizeof info.Name},
                                                        {info.Description, sizeof info.Description},
                                                        {info.Author, sizeof info.Author},
                                                        {info.WebPage, sizeof info.WebPage}};
  for (const auto& [field, width] : fields) {
    const std::size_t length = strnlen(field, width);
    ASSERT_LT(length, width);
    EXPECT_GT(length, 0u);
    for (std::size_t i = length; i < width; ++i) ASSERT_EQ(field[i], '\0') << "byte " << i;
  }
}

TEST_F(NamesLabTest, InfoAndOptionsOfTheLoadedModules) {
  PluginInfo info;
  std::memset(&info, 0xCC, sizeof info);
  info.HostLevel = 3;
  ASSERT_EQ(names.Info(&info), 1);  // the alias column does not look at HostLevel
  EXPECT_STREQ(info.Name, "Aliases");
  EXPECT_STREQ(info.Description, "Aliases 1.0b\nReverse DNS-lookup for aliases.");
  ExpectFilledRecord(info, 3);

  std::memset(&info, 0xCC, sizeof info);
  info.HostLevel = 3;
  PluginInfo before;
  std::memcpy(&before, &info, sizeof info);
  EXPECT_EQ(link.Info(&info), 0);
  EXPECT_EQ(std::memcmp(&info, &before, sizeof info), 0);
  info.HostLevel = 4;
  ASSERT_EQ(link.Info(&info), 1);
  EXPECT_STREQ(info.Name, "ARP MAC");
  ExpectFilledRecord(info, 4);

  EXPECT_EQ(names.Options(nullptr), 1);
  EXPECT_EQ(link.Options(nullptr), 1);
  EXPECT_EQ(names.Init(), 1);
  EXPECT_EQ(names.Finalize(), 1);
  EXPECT_EQ(link.Init(), 1);
  EXPECT_EQ(link.Finalize(), 1);
}

TEST_F(NamesLabTest, AliasesFromTheHostsFileAndFromDns) {
  const Row rows[] = {
      {"198.18.0.13", "", 4096, 1, ManyAliases()},    // a large entry, whole
      {"198.18.0.10", "", 1024, 1, "<alpha><beta>"},  // hosts file line
      {"198.18.0.10", "previous text", 1024, 1, "<alpha><beta>"},
      {"198.18.0.10", "", 9, 1, "<alpha><"},
      {"198.18.0.11", "", 1024, 1, "<core-switch.lab>"},  // two PTR names
      {"198.18.0.11", "previous", 1024, 1, "<core-switch.lab>"},
      {"198.18.0.12", "kept", 1024, 0, "kept"},  // hosts file first, no aliases
      {"198.18.0.99", "kept", 1024, 0, "kept"},  // no entry anywhere
      {"198.18.1.7", "", 1024, 0, ""},
  };
  ASSERT_EQ(names.Init(), 1);
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.address) + " from \"" + row.before + "\"");
    const Scanned scanned = ScanText(names.Scan, row.address, row.before, row.textSize);
    EXPECT_EQ(scanned.result, row.result);
    EXPECT_EQ(scanned.text, row.after);
  }
  EXPECT_EQ(names.Finalize(), 1);
}

// A name server of the test's own on 127.0.0.2: to the reverse question for
// 198.18.0.14 it answers with the true name first, then a record owned by
// another name and one whose name holds terminal escapes; for 198.18.0.15
// with two good names; for 198.18.0.16 with three names, rotated at each
// query as a round-robin server does. It answers at most kMostQueries datagrams and stops
// at `deadline` or when `stop` is set.
class HostileNameServer {
 public:
  HostileNameServer() {
    fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(53);
    local.sin_addr.s_addr = Ipv4("127.0.0.2");
    bound_ = fd_ >= 0 && bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0;
    if (bound_) thread_ = std::thread([this] { Serve(); });
  }
  ~HostileNameServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) close(fd_);
  }
  bool bound() const { return bound_; }

 private:
  static constexpr int kMostQueries = 64;

  static void Append(std::vector<uint8_t>& out, std::initializer_list<uint8_t> bytes) {
    out.insert(out.end(), bytes);
  }
  static void AppendName(std::vector<uint8_t>& out, const std::string& dotted) {
    const std::vector<uint8_t> wire = DnsWireName(dotted);
    out.insert(out.end(), wire.begin(), wire.end());
  }
  // A PTR record; an empty owner is a pointer to the question's name.
  static void AppendPtr(std::vector<uint8_t>& out, const std::string& owner,
                        const std::string& target) {
    if (owner.empty())
      Append(out, {0xC0, 12});
    else
      AppendName(out, owner);
    Append(out, {0, 12, 0, 1, 0, 0, 0, 60});
    std::vector<uint8_t> data;
    AppendName(data, target);
    Append(out, {0, static_cast<uint8_t>(data.size())});
    out.insert(out.end(), data.begin(), data.end());
  }

  void Serve() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (int served = 0;
         served < kMostQueries && !stop_ && std::chrono::steady_clock::now() < deadline;) {
      pollfd ready{fd_, POLLIN, 0};
      if (poll(&ready, 1, 100) <= 0) continue;
      uint8_t query[512];
      sockaddr_in from{};
      socklen_t fromSize = sizeof from;
      const ssize_t got =
          recvfrom(fd_, query, sizeof query, 0, reinterpret_cast<sockaddr*>(&from), &fromSize);
      if (got < 17) continue;
      ++served;
      // The question: the name's labels from offset 12, then type and class.
      std::size_t end = 12;
      std::string name;
      while (end < static_cast<std::size_t>(got) && query[end] != 0) {
        const std::size_t label = query[end];
        if (end + 1 + label >= static_cast<std::size_t>(got)) break;
        if (!name.empty()) name += '.';
        name.append(reinterpret_cast<const char*>(query + end + 1), label);
        end += 1 + label;
      }
      end += 5;
      if (end > static_cast<std::size_t>(got)) continue;
      std::vector<uint8_t> reply(query, query + end);
      reply[2] = 0x81;
      reply[3] = 0x80;
      reply[10] = reply[11] = 0;  // no additional records
      uint8_t answers = 0;
      if (name == "14.0.18.198.in-addr.arpa") {
        AppendPtr(reply, "", "real.lab");
        AppendPtr(reply, "9.9.9.9.in-addr.arpa", "evil.lab");
        AppendPtr(reply, "", "bad\x1b]0;owned\x07.lab");
        answers = 3;
      } else if (name == "16.0.18.198.in-addr.arpa") {
        // A round-robin server: the same three records, rotated per query.
        const char* rotating[] = {"rr-a.lab", "rr-b.lab", "rr-c.lab"};
        const int first = rotation_++ % 3;
        for (int i = 0; i < 3; ++i) AppendPtr(reply, "", rotating[(first + i) % 3]);
        answers = 3;
      } else if (name == "15.0.18.198.in-addr.arpa") {
        AppendPtr(reply, "", "first.lab");
        AppendPtr(reply, "15.0.18.198.IN-ADDR.ARPA", "second.lab");
        answers = 2;
      } else {
        reply[3] = 0x83;  // NXDOMAIN
      }
      reply[6] = 0;
      reply[7] = answers;
      sendto(fd_, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from), fromSize);
    }
  }

  int fd_ = -1;
  bool bound_ = false;
  int rotation_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

TEST_F(NamesLabTest, AHostileNameServerGetsOnlyAnswersToTheQuestion) {
  HostileNameServer server;
  ASSERT_TRUE(server.bound()) << "could not bind 127.0.0.2:53";
  ScratchDir scratch("hostile-dns");
  const std::string resolvConf =
      scratch.Write("resolv.conf", "nameserver 127.0.0.2\noptions timeout:2 attempts:1\n");

  // The scans run in a child with a mount namespace of its own, where the
  // resolver's configuration names our server; the texts come back on a pipe.
  int pipeEnds[2];
  ASSERT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipeEnds[0]);
    if (unshare(CLONE_NEWNS) != 0 ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount(resolvConf.c_str(), "/etc/resolv.conf", nullptr, MS_BIND, nullptr) != 0)
      _exit(2);
    std::string report;
    for (const char* address : {"198.18.0.14", "198.18.0.15"}) {
      char text[256] = "kept";
      const int32_t result = names.Scan(Ipv4(address), text, sizeof text);
      report += std::to_string(result) + " " + text + "\n";
    }
    const bool written =
        write(pipeEnds[1], report.data(), report.size()) == static_cast<ssize_t>(report.size());
    _exit(written ? 0 : 3);
  }
  close(pipeEnds[1]);
  std::string report;
  char chunk[256];
  pollfd ready{pipeEnds[0], POLLIN, 0};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline && poll(&ready, 1, 200) >= 0) {
    if ((ready.revents & (POLLIN | POLLHUP)) == 0) continue;
    const ssize_t got = read(pipeEnds[0], chunk, sizeof chunk);
    if (got <= 0) break;
    report.append(chunk, static_cast<std::size_t>(got));
  }
  close(pipeEnds[0]);
  int status = 0;
  pid_t reaped = 0;
  for (int i = 0; i < 50 && (reaped = waitpid(child, &status, WNOHANG)) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  if (reaped == 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  ASSERT_TRUE(WIFEXITED(status)) << "the scanning child did not finish";
  ASSERT_EQ(WEXITSTATUS(status), 0) << "the scanning child could not set up its resolver";
  // 198.18.0.14: the entry is real.lab; nothing else DNS sent is believed.
  // 198.18.0.15: the second name, owned by the question's name in other case.
  EXPECT_EQ(report, "0 kept\n1 <second.lab>\n");
}

// scanhost's Name column and the Aliases column together, for an address
// whose server rotates its three names: each name once, in the same places
// whatever the rotation when each lookup asked.
TEST_F(NamesLabTest, ARotatingNameServerShowsEachNameOnce) {
  HostileNameServer server;
  ASSERT_TRUE(server.bound()) << "could not bind 127.0.0.2:53";
  ScratchDir scratch("rotating-dns");
  const std::string resolvConf =
      scratch.Write("resolv.conf", "nameserver 127.0.0.2\noptions timeout:2 attempts:1\n");
  const std::string output = scratch.File("rows.csv");
  // The scan in a mount namespace of its own, where the resolver's
  // configuration names our server.
  const std::string command = "timeout 30 unshare -m --propagation private sh -c 'mount --bind " +
                              resolvConf + " /etc/resolv.conf && exec " + SCANHOST_PROGRAM +
                              " -q -Pn --format csv --columns Name,Aliases 198.18.0.16' >" + output;
  for (int run = 0; run < 4; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream rows(output);
    const std::string shown((std::istreambuf_iterator<char>(rows)),
                            std::istreambuf_iterator<char>());
    EXPECT_EQ(shown, "address,Name,Aliases\r\n198.18.0.16,rr-a.lab,<rr-b.lab><rr-c.lab>\r\n");
  }
}

TEST_F(NamesLabTest, EachHostShowsItsOwnHardwareAddress) {
  ForgetNeighbours();
  ASSERT_EQ(link.Init(), 1);
  for (uint32_t octet : {10u, 11u, 12u, 20u, 21u, 1u}) {
    const std::string address = "198.18.0." + std::to_string(octet);
    SCOPED_TRACE(address);
    const Scanned scanned = ScanText(link.Scan, address, "previous");
    EXPECT_EQ(scanned.result, 1);
    EXPECT_EQ(scanned.text, HardwareText(octet));
  }
  // Cut to the buffer.
  EXPECT_EQ(ScanText(link.Scan, "198.18.0.10", "", 9).text, "0A:1B:2C");
  EXPECT_EQ(link.Finalize(), 1);
}

// lab/with-lab --slow-arp: 198.18.0.22 answers ARP 800 ms after each
// request. Found with our own requests and, without the right to send them,
// through the kernel's.
TEST_F(NamesLabTest, SlowArpHostIsFound) {
  ForgetNeighbours();
  EXPECT_EQ(ScanText(link.Scan, "198.18.0.22", "kept").text, HardwareText(22));
  ForgetNeighbours();
  Scanned unprivileged{};
  bool dropped = false;
  std::thread thread([&] {
    dropped = DropRawSocketRight();
    if (dropped) unprivileged = ScanText(link.Scan, "198.18.0.22", "kept");
  });
  thread.join();
  ASSERT_TRUE(dropped) << "could not take CAP_NET_RAW away from a thread";
  EXPECT_EQ(unprivileged.text, HardwareText(22));
}

TEST_F(NamesLabTest, AnAddressTheKernelKnowsIsTakenFromItsTable) {
  // The SNMP-less way to make the kernel resolve it: any datagram.
  ForgetNeighbours();
  ASSERT_EQ(std::system("bash -c 'echo -n x >/dev/udp/198.18.0.12/9'"), 0);
  for (int i = 0; i < 20 && !KernelKnows("198.18.0.12"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_TRUE(KernelKnows("198.18.0.12"));
  EXPECT_EQ(ScanText(link.Scan, "198.18.0.12").text, HardwareText(12));
}

TEST_F(NamesLabTest, WithoutRawSocketsTheKernelAsks) {
  ForgetNeighbours();
  Scanned present{}, absent{};
  bool dropped = false;
  std::thread unprivileged([&] {
    dropped = DropRawSocketRight();
    if (!dropped) return;
    present = ScanText(link.Scan, "198.18.0.11", "kept");
    absent = ScanText(link.Scan, "198.18.0.98", "kept");
  });
  unprivileged.join();
  ASSERT_TRUE(dropped) << "could not take CAP_NET_RAW away from a thread";
  EXPECT_EQ(present.text, HardwareText(11));
  EXPECT_TRUE(KernelKnows("198.18.0.11")) << "the kernel did not resolve it";
  EXPECT_EQ(absent.result, 1);
  EXPECT_EQ(absent.text, "kept");
}

using HardwareBytes = std::array<uint8_t, 6>;

// A responder of the test's own on the lab's link: a veth pair whose one end
// joins br0 and whose other end answers every ARP request for `address` with
// one reply per entry of `senders`, 20 ms apart, each naming that sender
// hardware address. It answers at most kMostReplies and stops after 20 s.
class ForgingArpResponder {
 public:
  ForgingArpResponder(const std::string& address, std::vector<HardwareBytes> senders)
      : target_(Ipv4(address.c_str())), senders_(std::move(senders)) {
    const std::string id = std::to_string(getpid());
    answering_ = "fa" + id;
    bridged_ = "fb" + id;
    const std::string command = "ip link add " + answering_ + " type veth peer name " + bridged_ +
                                " && ip link set " + bridged_ + " master br0 up && ip link set " +
                                answering_ + " arp off up";
    if (std::system(command.c_str()) != 0) return;
    linked_ = true;
    const int index = static_cast<int>(if_nametoindex(answering_.c_str()));
    fd_ = socket(AF_PACKET, SOCK_DGRAM | SOCK_CLOEXEC, htons(ETH_P_ARP));
    sockaddr_ll link{};
    link.sll_family = AF_PACKET;
    link.sll_protocol = htons(ETH_P_ARP);
    link.sll_ifindex = index;
    if (index == 0 || fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&link), sizeof link) != 0)
      return;
    index_ = index;
    thread_ = std::thread([this] { Serve(); });
  }
  ~ForgingArpResponder() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) close(fd_);
    // Nothing more to do if the link went with its namespace already.
    if (linked_ && std::system(("ip link del " + answering_ + " 2>/dev/null").c_str()) != 0) return;
  }
  bool ready() const { return index_ != 0; }

 private:
  static constexpr int kMostReplies = 200;

  void Serve() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (int sent = 0;
         sent < kMostReplies && !stop_ && std::chrono::steady_clock::now() < deadline;) {
      pollfd ready{fd_, POLLIN, 0};
      if (poll(&ready, 1, 100) <= 0) continue;
      uint8_t request[256];
      const ssize_t got = recv(fd_, request, sizeof request, 0);
      // An Ethernet/IPv4 request whose target address is ours.
      const uint8_t kHeader[8] = {0, 1, 8, 0, 6, 4, 0, 1};
      if (got < 28 || std::memcmp(request, kHeader, 8) != 0 ||
          std::memcmp(request + 24, &target_, 4) != 0)
        continue;
      for (const HardwareBytes& sender : senders_) {
        uint8_t reply[28] = {0, 1, 8, 0, 6, 4, 0, 2};
        std::memcpy(reply + 8, sender.data(), 6);
        std::memcpy(reply + 14, &target_, 4);
        std::memcpy(reply + 18, request + 8, 10);  // the asker's hardware and address
        sockaddr_ll asker{};
        asker.sll_family = AF_PACKET;
        asker.sll_protocol = htons(ETH_P_ARP);
        asker.sll_ifindex = index_;
        asker.sll_halen = 6;
        std::memcpy(asker.sll_addr, request + 8, 6);
        sendto(fd_, reply, sizeof reply, 0, reinterpret_cast<sockaddr*>(&asker), sizeof asker);
        ++sent;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    }
  }

  uint32_t target_;
  std::vector<HardwareBytes> senders_;
  std::string answering_, bridged_;
  bool linked_ = false;
  int fd_ = -1;
  int index_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

const HardwareBytes kBroadcast = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
const HardwareBytes kZeros = {0, 0, 0, 0, 0, 0};
const HardwareBytes kMulticast = {0x01, 0x00, 0x5E, 0x00, 0x00, 0x01};
const HardwareBytes kGenuine = {0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x97};

// Replies whose sender is no host's hardware address are no answer, asked
// with our own requests or by the kernel; a true reply after a forged one
// is still taken.
TEST_F(NamesLabTest, ForgedArpRepliesAreNoAnswer) {
  struct ForgeryRow {
    const char* name;
    std::vector<HardwareBytes> senders;
    std::string shown;      // asked with our own requests
    bool askedByKernelToo;  // the same without the right to send them
  };
  const ForgeryRow rows[] = {
      {"broadcast", {kBroadcast}, "kept", true},
      {"zeros", {kZeros}, "kept", true},
      {"multicast", {kMulticast}, "kept", true},
      {"broadcast, then the host", {kBroadcast, kGenuine}, "0A:1B:2C:3D:4E:97", false},
  };
  for (const ForgeryRow& row : rows) {
    SCOPED_TRACE(row.name);
    ForgingArpResponder responder("198.18.0.97", row.senders);
    ASSERT_TRUE(responder.ready()) << "could not set up the responder's link";
    ForgetNeighbours();
    EXPECT_EQ(ScanText(link.Scan, "198.18.0.97", "kept").text, row.shown);
    if (!row.askedByKernelToo) continue;
    ForgetNeighbours();
    Scanned unprivileged{};
    bool dropped = false;
    std::thread thread([&] {
      dropped = DropRawSocketRight();
      if (dropped) unprivileged = ScanText(link.Scan, "198.18.0.97", "kept");
    });
    thread.join();
    ASSERT_TRUE(dropped) << "could not take CAP_NET_RAW away from a thread";
    EXPECT_EQ(unprivileged.text, "kept") << "asked by the kernel";
  }
  ForgetNeighbours();
}

// A neighbour entry the kernel has not confirmed lately (STALE) is not taken
// as it stands: a host that has gone is no answer, one still there is found
// again, with our requests and through the kernel's.
TEST_F(NamesLabTest, AStaleNeighbourCountsOnlyOnceConfirmed) {
  struct StaleRow {
    const char* address;
    const char* hardware;  // what the stale entry holds
    bool privileged;
    std::string shown;
  };
  const StaleRow rows[] = {
      {"198.18.0.95", "0a:1b:2c:3d:4e:95", true, "kept"},  // gone
      {"198.18.0.95", "0a:1b:2c:3d:4e:95", false, "kept"},
      {"198.18.0.20", "0a:1b:2c:3d:4e:20", true, HardwareText(20)},  // still there
      {"198.18.0.20", "0a:1b:2c:3d:4e:20", false, HardwareText(20)},
  };
  for (const StaleRow& row : rows) {
    SCOPED_TRACE(std::string(row.address) + (row.privileged ? "" : " without raw sockets"));
    ForgetNeighbours();
    const std::string stale = std::string("ip neigh replace ") + row.address + " lladdr " +
                              row.hardware + " dev br0 nud stale";
    ASSERT_EQ(std::system(stale.c_str()), 0);
    Scanned scanned{};
    bool dropped = row.privileged;
    std::thread thread([&] {
      if (!row.privileged) dropped = DropRawSocketRight();
      if (dropped) scanned = ScanText(link.Scan, row.address, "kept");
    });
    thread.join();
    ASSERT_TRUE(dropped) << "could not take CAP_NET_RAW away from a thread";
    EXPECT_EQ(scanned.text, row.shown);
  }
  ForgetNeighbours();
}

TEST_F(NamesLabTest, UnansweredAddressesLeaveTheTextAlone) {
  ForgetNeighbours();
  for (const char* address : {"198.18.0.99",   // on the subnet, nobody there
                              "198.18.1.77",   // the silent /24
                              "198.18.0.255",  // the subnet's broadcast address
                              "198.19.0.5",    // on no attached subnet
                              "127.0.0.1"}) {  // loopback does no ARP
    SCOPED_TRACE(address);
    const Scanned scanned = ScanText(link.Scan, address, "kept");
    EXPECT_EQ(scanned.result, 1);
    EXPECT_EQ(scanned.text, "kept");
  }
}

TEST_F(NamesLabTest, NoDescriptorIsLeftOpen) {
  ForgetNeighbours();
  const int before = OpenDescriptors();
  for (const char* address :
       {"198.18.0.10", "198.18.0.11", "198.18.0.12", "198.18.0.97", "198.19.0.5"}) {
    ScanText(names.Scan, address);
    ScanText(link.Scan, address);
  }
  std::thread unprivileged([&] {
    if (DropRawSocketRight()) ScanText(link.Scan, "198.18.0.96");
  });
  unprivileged.join();
  EXPECT_EQ(OpenDescriptors(), before);
}

TEST_F(NamesLabTest, HardwareAddressScanAllocatesNothing) {
  ForgetNeighbours();
  char text[64] = "";
  // Asked on the wire, then refused at once (off the subnet).
  for (const char* address : {"198.18.0.11", "198.19.0.5"}) {
    const std::size_t before = AllocationsOnThisThread();
    link.Scan(Ipv4(address), text, sizeof text);
    EXPECT_EQ(AllocationsOnThisThread(), before) << address;
  }
  EXPECT_STREQ(text, "0A:1B:2C:3D:4E:11");
}

// 32 Scans at once for 32 different hosts (lab/with-lab --crowd), half of
// them on threads that may not open packet sockets; and the alias lookups
// of two hosts interleaved on several threads.
TEST_F(NamesLabTest, ConcurrentScansEachGetTheirOwnAnswer) {
  ForgetNeighbours();
  constexpr uint32_t kFirst = 30, kHosts = 32;
  std::vector<std::string> texts(kHosts);
  std::vector<std::thread> threads;
  for (uint32_t i = 0; i < kHosts; ++i) {
    threads.emplace_back([&, i] {
      if (i % 2 == 1 && !DropRawSocketRight()) return;
      texts[i] = ScanText(link.Scan, "198.18.0." + std::to_string(kFirst + i), "kept").text;
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (uint32_t i = 0; i < kHosts; ++i) EXPECT_EQ(texts[i], HardwareText(kFirst + i)) << i;

  constexpr int kThreads = 8, kRounds = 40;
  std::vector<int> wrong(kThreads, 0);
  threads.clear();
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < kRounds; ++round) {
        const bool router = (round + t) % 2 == 0;
        const Scanned scanned = ScanText(names.Scan, router ? "198.18.0.10" : "198.18.0.11");
        if (scanned.result != 1 || scanned.text != (router ? "<alpha><beta>" : "<core-switch.lab>"))
          ++wrong[static_cast<std::size_t>(t)];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(wrong[static_cast<std::size_t>(t)], 0) << t;
}

}  // namespace
