// SilentLinkTest: the veth pair made and removed in the test's own network.
#include "scanhost/tests/silent_link.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

#include "tests/support/network_sandbox.h"

namespace {

std::string PeerOf(const std::string& name) { return name.substr(0, name.size() - 1) + "1"; }

}  // namespace

SilentAgent::SilentAgent(const char* address) {
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_port = htons(161);
  at.sin_addr.s_addr = Ipv4(address);
  if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0) {
    socket_ = fd;
  } else if (fd >= 0) {
    close(fd);
  }
}

SilentAgent::~SilentAgent() {
  if (socket_ >= 0) close(socket_);
}

void SilentLinkTest::SetUp() {
  if (!PrivateNetworkReady()) GTEST_SKIP() << PrivateNetworkProblem();
  const std::string peer = PeerOf(name_);
  ASSERT_EQ(std::system(("ip link add " + name_ + " type veth peer name " + peer +
                         " && ip addr add " + address_ + " dev " + name_ + " && ip link set " +
                         name_ + " up && ip link set " + peer + " up")
                            .c_str()),
            0);
}

void SilentLinkTest::TearDown() {
  if (!PrivateNetworkReady()) return;
  // Gone already when SetUp failed before making it: nothing to remove.
  const int removed = std::system(("ip link del " + name_ + " 2>/dev/null").c_str());
  (void)removed;
}
