// The progress line on a terminal: discovery as a phase of its own (the
// addresses asked, those found up), then the scan, whose tail says what
// the last address waits on.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "scanhost/tests/scanhost_terminal.h"
#include "scanhost/tests/silent_link.h"
#include "tests/support/network_sandbox.h"

namespace {

TEST(ProgressLine, DiscoveryThenATailThatSaysWhatItWaitsOn) {
  if (!PrivateNetworkReady()) GTEST_SKIP() << PrivateNetworkProblem();
  std::unique_ptr<SilentAgent> silent = std::make_unique<SilentAgent>("127.0.0.9");
  ASSERT_TRUE(silent->Bound()) << "could not bind 127.0.0.9:161";
  // Eight addresses whose port 161 is closed end at once; the ninth waits.
  const ScanhostRun run =
      RunScanhostOnTerminal({"-n", "--plugin", AGENTLABEL_MODULE, "127.0.0.1-9"}, 80,
                            {"PROBE_SNMP_WAIT=2", "PROBE_SNMP_RETRIES=0"});
  silent.reset();
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("] discovery: 9/9 asked, 9 up\033[K"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("] 8/9  waiting for 1 address: SNMP wait 2 s, left 0:0"),
            std::string::npos)
      << run.output;
  // Each line drawn in place (ended by erasing the rest) fits the terminal.
  size_t drawn = 0;
  for (size_t start = 0; start < run.output.size();) {
    const size_t end = run.output.find_first_of("\r\n", start);
    const std::string piece =
        run.output.substr(start, end == std::string::npos ? end : end - start);
    const size_t erase = piece.find("\033[K");
    if (erase != std::string::npos && erase > 0) {
      ++drawn;
      EXPECT_LT(erase, 80u) << piece;
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  EXPECT_GE(drawn, 2u);
}

}  // namespace
