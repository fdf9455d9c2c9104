// Discovery's sends that fail: addresses no probe could be sent to are said
// without -v, with the system's reason and how many; when not one probe
// went out the run fails. As root and as nobody, over an interface that is
// down (-e) and a route that refuses part of the range.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "scanhost/tests/discovery_lab.h"
#include "scanhost/tests/scanhost_process.h"
#include "tests/support/case_name.h"
#include "tests/support/network_sandbox.h"

namespace {

// In this process's own namespace: down0, a link that is down; part0, up
// with 198.18.10.1/24 (its peer silent); 198.18.11.0/24 unreachable.
class SendFailures : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!PrivateNetworkReady()) return;
    ready_ =
        RunScript(
            "ip link add down0 type veth peer name down1\n"
            "ip link add part0 type veth peer name part1\n"
            "ip addr add 198.18.10.1/24 dev part0; ip link set part0 up; ip link set part1 up\n"
            "ip route add unreachable 198.18.11.0/24\n"
            // Ping sockets for every group, for the runs as nobody.
            "sysctl -qw net.ipv4.ping_group_range='0 2147483647'\n") == 0;
  }

  static void TearDownTestSuite() {
    if (!PrivateNetworkReady()) return;
    const int removed = std::system(
        "ip link del down0 2>/dev/null; ip link del part0 2>/dev/null; "
        "ip route del unreachable 198.18.11.0/24 2>/dev/null; "
        "sysctl -qw net.ipv4.ping_group_range='1 0'; true");
    (void)removed;  // whatever was left is gone either way
  }

  void SetUp() override {
    if (!PrivateNetworkReady()) GTEST_SKIP() << PrivateNetworkProblem();
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run scanhost as root and as nobody";
    ASSERT_TRUE(ready_) << "the links could not be made";
  }

  static inline bool ready_ = false;
};

struct FailureCase {
  std::string name;
  bool nobody;
  std::vector<std::string> arguments;
  int status;
  std::string said;
};

const std::vector<std::string> kDown{"-e", "down0", "198.18.10.2-5"};
const std::vector<std::string> kPart{"198.18.10.2-5", "198.18.11.2-5"};
const std::string kDownSaid =
    "scanhost: discovery: 4 of 4 addresses could not be probed: Network is unreachable\n";
const std::string kPartSaid =
    "scanhost: discovery: 4 of 8 addresses could not be probed: No route to host\n";

const FailureCase kFailures[] = {
    {"down_interface_as_root", false, kDown, 1, kDownSaid},
    {"down_interface_as_nobody", true, kDown, 1, kDownSaid},
    {"unreachable_half_as_root", false, kPart, 0, kPartSaid},
    {"unreachable_half_as_nobody", true, kPart, 0, kPartSaid},
};

class SendFailureTable : public SendFailures, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(SendFailureTable, SaidWithoutVerboseAndFailWhenNothingWentOut) {
  const FailureCase& row = GetParam();
  std::vector<std::string> arguments{"-n", "--plugin", HOSTILE_MODULE};
  arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
  std::vector<std::string> launcher;
  if (row.nobody) launcher = kAsNobody;
  const ScanhostRun run = RunScanhost(arguments, {}, launcher);
  EXPECT_EQ(run.status, row.status) << run.errors;
  EXPECT_NE(run.errors.find(row.said), std::string::npos) << run.errors;
}

INSTANTIATE_TEST_SUITE_P(Discovery, SendFailureTable, ::testing::ValuesIn(kFailures), CaseName());

// Sends that go out say nothing of failures.
TEST_F(SendFailures, NothingSaidWhenEverySendWentOut) {
  const ScanhostRun run = RunScanhost({"-n", "--plugin", HOSTILE_MODULE, "198.18.10.2-5"});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.errors.find("could not be probed"), std::string::npos) << run.errors;
}

}  // namespace
