// agentlabel and agentclock against the scripted agents that run beside the
// test host (tests/support/scripted_agents.py): the rows the Linux tests run
// too, one Scan at a time (32-bit Wine under qemu cannot run them at once).
#include <windows.h>

#include <string>

#include "tests/support/agent_scenarios.h"
#include "windows_test_host/host_cases.h"
#include "windows_test_host/test_network.h"

namespace {

std::string Shown(PluginUnderTest& plugin, uint32_t address) {
  char text[256] = {};
  plugin.library->Scan(address, text, sizeof text);
  return text;
}

}  // namespace

void RunScenarioCases(PluginSet& plugins, CaseReport& report) {
  PluginUnderTest& label = plugins.agentlabel;
  PluginUnderTest& clock = plugins.agentclock;
  SetEnvironmentVariableA("PROBE_SNMP_WAIT", kScenarioWait);
  const bool usable = label.problem().empty() && clock.problem().empty();
  const bool started = usable && label.library->Init() == 1 && clock.library->Init() == 1;
  for (const AgentScenario& row : kAgentScenarios) {
    CaseCheck check(std::string("scripted agent, ") + row.name);
    if (!usable) {
      report.NotRun(check.name(), label.problem() + clock.problem());
      continue;
    }
    check.Expect(started, "Init did not return 1");
    if (row.forgesIcmp) {
      // Windows shows an ICMP port unreachable only as WSAECONNRESET and
      // others not at all, without what they were about: there is nothing
      // for the DLLs to check.
      check.SkipBecause(
          "Windows Sockets tell no more of an ICMP error than WSAECONNRESET; "
          "the checks of forged ICMP errors are the Linux modules'");
      report.Record(check);
      continue;
    }
    const uint32_t address = Loopback(row.lastOctet);
    const std::string description = Shown(label, address);
    const std::string uptime = Shown(clock, address);
    check.Expect(description == row.description, "agentlabel shows " + Quoted(description));
    check.Expect(uptime == row.uptime, "agentclock shows " + Quoted(uptime));
    ExpectCdecl(label, check);
    ExpectCdecl(clock, check);
    report.Record(check);
  }
  if (started) {
    label.library->Finalize();
    clock.library->Finalize();
  }
  SetEnvironmentVariableA("PROBE_SNMP_WAIT", nullptr);
}
