// A real net-snmp agent (snmpd) for one test, listening on one loopback
// address inside the test's private network namespace.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/scratch_dir.h"

class SnmpAgent {
 public:
  // Writes the agent's configuration (read-only community varnek and any
  // `otherCommunities`, the given sysDescr) under the build tree and starts
  // snmpd on udp:<listen>:<port> (`listen` empty: `address`); `address` is
  // where it is asked whether it answers. `moreConfig`: lines added to the
  // configuration as they are (SNMPv3 users, the rest of the system group).
  SnmpAgent(const std::string& address, const std::string& description,
            const std::vector<std::string>& otherCommunities = {}, const std::string& listen = "",
            const std::string& moreConfig = "", uint16_t port = 161);

  // True once the agent has answered a request; waits at most a few seconds.
  bool WaitUntilAnswering();
  const std::string& log() const { return logPath_; }

 private:
  std::string address_;
  uint16_t port_;
  ScratchDir dir_;
  std::string logPath_;
  std::unique_ptr<ChildProcess> process_;
};
