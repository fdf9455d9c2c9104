// The SNMP settings in the DLLs: set with SetEnvironmentVariableA before Init,
// as a scanner or its user would; another community reaches the agent that
// knows only that one, and a refused value makes Init return 0 and every Scan
// leave the text alone.
#include <windows.h>

#include <string>

#include "windows_test_host/host_cases.h"
#include "windows_test_host/test_network.h"

namespace {

struct SettingsCase {
  const char* name;
  const char* community;  // nullptr: unset
  const char* wait;
  const char* retries;
  const char* port;
  uint32_t address;
  int32_t init;
  const char* before;
  // nullptr: any description (the agent's uname); otherwise the exact text.
  const char* after;
};

const SettingsCase kSettingsCases[] = {
    {"another community, answered by the agent that knows it", "another-community", "2", "1",
     nullptr, kSilentAddress, 1, "", nullptr},
    {"another community, dropped by the agent of varnek: TimeOut", "another-community", "0.5",
     nullptr, nullptr, kAgentAddress, 1, "", "TimeOut"},
    {"wait 0 refused: Init 0, nothing sent, text kept", nullptr, "0", nullptr, nullptr,
     kAgentAddress, 0, "ab", "ab"},
    {"empty community refused", "", nullptr, nullptr, nullptr, kAgentAddress, 0, "ab", "ab"},
    {"retries 11 refused", "another-community", nullptr, "11", nullptr, kSilentAddress, 0, "ab",
     "ab"},
    {"port 1161, where 161 is closed: the agent there answers", nullptr, "2", nullptr,
     kOtherAgentPort, kClosedPortAddress, 1, "", kAgentDescription},
    {"port 0 refused", nullptr, nullptr, nullptr, "0", kAgentAddress, 0, "ab", "ab"},
    {"nothing set: varnek, answered", nullptr, nullptr, nullptr, nullptr, kAgentAddress, 1, "",
     kAgentDescription},
};

void SetVariable(const char* name, const char* value) { SetEnvironmentVariableA(name, value); }

}  // namespace

void RunSnmpSettingsCases(PluginSet& plugins, CaseReport& report) {
  PluginUnderTest& label = plugins.agentlabel;
  for (const SettingsCase& row : kSettingsCases) {
    CaseCheck check(std::string("agentlabel settings: ") + row.name);
    if (!label.problem().empty()) {
      report.NotRun(check.name(), label.problem());
      continue;
    }
    SetVariable("PROBE_SNMP_COMMUNITY", row.community);
    SetVariable("PROBE_SNMP_WAIT", row.wait);
    SetVariable("PROBE_SNMP_RETRIES", row.retries);
    SetVariable("PROBE_SNMP_PORT", row.port);
    const int32_t init = label.library->Init();
    check.Expect(init == row.init, "Init returned " + std::to_string(init));
    char text[256] = {};
    std::string(row.before).copy(text, sizeof text - 1);
    const int32_t result = label.library->Scan(row.address, text, sizeof text);
    check.Expect(result == 1, "Scan returned " + std::to_string(result));
    const std::string shown = text;
    if (row.after != nullptr) {
      check.Expect(shown == row.after, "text is " + Quoted(shown));
    } else {
      check.Expect(!shown.empty() && shown != "TimeOut", "text is " + Quoted(shown));
    }
    label.library->Finalize();
    ExpectCdecl(label, check);
    report.Record(check);
  }
  // The cases after these see the defaults again.
  SetVariable("PROBE_SNMP_COMMUNITY", nullptr);
  SetVariable("PROBE_SNMP_WAIT", nullptr);
  SetVariable("PROBE_SNMP_RETRIES", nullptr);
  SetVariable("PROBE_SNMP_PORT", nullptr);
}
