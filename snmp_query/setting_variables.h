// The environment variables through which the SNMP modules take their
// settings at Init, each with the host's option that sets it.
#pragma once

#include <cstddef>

// In the order of the table below.
enum class SettingVariable {
  Community,
  Wait,
  Retries,
  Version,
  User,
  AuthProtocol,
  AuthPassword,
  PrivProtocol,
  PrivPassword,
  Port
};

struct SettingVariableRow {
  SettingVariable setting;
  const char* name;    // the variable
  const char* option;  // scanhost's option for it
  bool secret;         // a community or password: never shown, kept out of the process list
};

constexpr SettingVariableRow kSettingVariables[] = {
    {SettingVariable::Community, "PROBE_SNMP_COMMUNITY", "--community", true},
    {SettingVariable::Wait, "PROBE_SNMP_WAIT", "--snmp-wait", false},
    {SettingVariable::Retries, "PROBE_SNMP_RETRIES", "--snmp-retries", false},
    {SettingVariable::Version, "PROBE_SNMP_VERSION", "--snmp-version", false},
    {SettingVariable::User, "PROBE_SNMP_USER", "--snmp-user", false},
    {SettingVariable::AuthProtocol, "PROBE_SNMP_AUTH_PROTOCOL", "--snmp-auth-protocol", false},
    {SettingVariable::AuthPassword, "PROBE_SNMP_AUTH_PASSWORD", "--snmp-auth-password", true},
    {SettingVariable::PrivProtocol, "PROBE_SNMP_PRIV_PROTOCOL", "--snmp-priv-protocol", false},
    {SettingVariable::PrivPassword, "PROBE_SNMP_PRIV_PASSWORD", "--snmp-priv-password", true},
    {SettingVariable::Port, "PROBE_SNMP_PORT", "--snmp-port", false},
};
constexpr std::size_t kSettingVariableCount =
    sizeof kSettingVariables / sizeof kSettingVariables[0];

constexpr const SettingVariableRow& SettingRow(SettingVariable setting) {
  return kSettingVariables[static_cast<std::size_t>(setting)];
}

// Not a setting: "1" asks the modules to tell each SNMPv3 failure (a
// Report, an answer outside the time window, silence after discovery) on
// standard error.
constexpr const char* kNotesVariable = "PROBE_SNMP_NOTES";

// Not a setting: the decimal number of a descriptor, open in the process,
// to which the modules append a record of each SNMPv3 failure
// (snmp_query/v3_failure.h) for the host to count. Only a file's
// descriptor is written to: the variable may reach a host that knows
// nothing of it.
constexpr const char* kFailureChannelVariable = "PROBE_SNMP_FAILURE_FD";
