// The SNMP version and SNMPv3 security settings as a test gives them to the
// modules, through the environment variables that carry them; null for a
// setting left unset. Plain C++ without the test framework: the Linux tests
// and the Windows test host both take it.
#pragma once

struct V3Settings {
  const char* version;
  const char* user;
  const char* authProtocol;
  const char* authPassword;
  const char* privProtocol;
  const char* privPassword;
};

// The settings spelt out in a table's row, those left out unset.
constexpr V3Settings Snmp(const char* version, const char* user = nullptr,
                          const char* authProtocol = nullptr, const char* authPassword = nullptr,
                          const char* privProtocol = nullptr, const char* privPassword = nullptr) {
  return V3Settings{version, user, authProtocol, authPassword, privProtocol, privPassword};
}

// The variables of V3Settings, in the order of its members.
constexpr const char* kV3SettingVariables[] = {
    "PROBE_SNMP_VERSION",       "PROBE_SNMP_USER",          "PROBE_SNMP_AUTH_PROTOCOL",
    "PROBE_SNMP_AUTH_PASSWORD", "PROBE_SNMP_PRIV_PROTOCOL", "PROBE_SNMP_PRIV_PASSWORD"};

// Calls set(variable, value) for each setting, value null when unset.
template <typename Set>
void ForEachV3Setting(const V3Settings& settings, Set set) {
  const char* const values[] = {settings.version,      settings.user,
                                settings.authProtocol, settings.authPassword,
                                settings.privProtocol, settings.privPassword};
  for (int i = 0; i < 6; ++i) set(kV3SettingVariables[i], values[i]);
}
