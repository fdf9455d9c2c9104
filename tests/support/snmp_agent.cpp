// SnmpAgent: snmpd -f -C -c FILE -m "" with its state under the build tree.
#include "tests/support/snmp_agent.h"

#include <chrono>
#include <thread>

#include "snmp_query/agent_query.h"
#include "tests/support/network_sandbox.h"

SnmpAgent::SnmpAgent(const std::string& address, const std::string& description,
                     const std::vector<std::string>& otherCommunities, const std::string& listen,
                     const std::string& moreConfig, uint16_t port)
    : address_(address), port_(port), dir_("snmpd-" + address) {
  std::string communities = "rocommunity varnek\n";
  for (const std::string& community : otherCommunities)
    communities += "rocommunity " + community + "\n";
  const std::string config =
      dir_.Write("snmpd.conf", "agentaddress udp:" + (listen.empty() ? address : listen) + ":" +
                                   std::to_string(port) + "\n" + communities + "sysdescr " +
                                   description + "\n" + moreConfig);
  logPath_ = dir_.File("snmpd.log");
  process_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{"snmpd", "-f", "-Lo", "-C", "-c", config, "-m", "", "-p",
                               dir_.File("snmpd.pid")},
      std::vector<std::string>{"SNMP_PERSISTENT_DIR=" + dir_.File("state"),
                               "MIBDIRS=" + dir_.path()},
      logPath_);
}

bool SnmpAgent::WaitUntilAnswering() {
  // Bounded: at most 50 requests, 100 ms apart.
  for (int attempt = 0; attempt < 50 && process_->Running(); ++attempt) {
    ReplyBuffer reply;
    if (AgentQuery(Ipv4(address_.c_str()), kSysDescr, reply, AgentEndpoint{port_, 100}) ==
        QueryOutcome::Answered)
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}
