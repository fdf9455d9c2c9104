// SNMP v2c and v3 through the DLLs against run-tests.sh's snmpd and its
// SNMPv3 users, the settings set with SetEnvironmentVariableA before Init
// as a user's setx or a scanner would; one Scan at a time.
#include <windows.h>

#include <string>

#include "tests/support/v3_settings.h"
#include "windows_test_host/host_cases.h"
#include "windows_test_host/test_network.h"

namespace {

struct V3Case {
  const char* name;
  PluginUnderTest PluginSet::*plugin;
  V3Settings settings;
  int32_t init;
  const char* shown;
};

const V3Case kV3Cases[] = {
    {"v2c sysName", &PluginSet::agentname, Snmp("2c"), 1, "probe-test-agent"},
    {"v3 noAuthNoPriv sysName", &PluginSet::agentname, Snmp("3", "win-none"), 1,
     "probe-test-agent"},
    {"v3 MD5 authNoPriv sysLocation", &PluginSet::agentplace,
     Snmp("3", "win-md5", "MD5", "md5-secret-1"), 1, "Test rack 1"},
    {"v3 SHA-256 AES sysContact", &PluginSet::agentcontact,
     Snmp("3", "win-sha256", "SHA-256", "auth-secret-256", "AES", "priv-secret-aes"), 1,
     "noc@test.invalid"},
    {"v3 SHA-512 AES-256 sysObjectID", &PluginSet::agentoid,
     Snmp("3", "win-sha512", "SHA-512", "auth-secret-512", "AES-256", "priv-secret-256"), 1,
     "1.3.6.1.4.1.8072.3.2.10"},
    {"v3 SHA DES sysDescr", &PluginSet::agentlabel,
     Snmp("3", "win-sha-des", "SHA", "auth-secret-sha", "DES", "priv-secret-des"), 1,
     kAgentDescription},
    {"v3 wrong password: a Report, no value, no TimeOut", &PluginSet::agentname,
     Snmp("3", "win-sha256", "SHA-256", "not-the-secret", "AES", "priv-secret-aes"), 1, ""},
    {"v3 unknown user: a Report, no value", &PluginSet::agentname,
     Snmp("3", "win-nobody", "MD5", "md5-secret-1"), 1, ""},
    {"v3 short password refused at Init", &PluginSet::agentname,
     Snmp("3", "win-md5", "MD5", "short"), 0, ""},
};

}  // namespace

void RunSnmpV3Cases(PluginSet& plugins, CaseReport& report) {
  for (const V3Case& row : kV3Cases) {
    PluginUnderTest& plugin = plugins.*row.plugin;
    CaseCheck check(std::string(plugin.name) + " " + row.name);
    if (!plugin.problem().empty()) {
      report.NotRun(check.name(), plugin.problem());
      continue;
    }
    ForEachV3Setting(row.settings, SetEnvironmentVariableA);
    SetEnvironmentVariableA("PROBE_SNMP_WAIT", "3");
    const int32_t init = plugin.library->Init();
    check.Expect(init == row.init, "Init returned " + std::to_string(init));
    char text[256] = {};
    const int32_t result = plugin.library->Scan(kAgentAddress, text, sizeof text);
    check.Expect(result == 1, "Scan returned " + std::to_string(result));
    check.Expect(std::string(text) == row.shown, "text is " + Quoted(text));
    plugin.library->Finalize();
    ExpectCdecl(plugin, check);
    report.Record(check);
  }
  for (const char* name : kV3SettingVariables) SetEnvironmentVariableA(name, nullptr);
  SetEnvironmentVariableA("PROBE_SNMP_WAIT", nullptr);
}
