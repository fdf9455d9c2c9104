// The SNMP settings of the command line, one optional text per variable of
// the SNMP modules: the command line over the environment, checked here as
// the modules will check them, then handed to them through the environment.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "snmp_query/setting_variables.h"

// Where a setting handed to the modules came from.
enum class SettingSource { None, CommandLine, Environment };

struct SnmpOptions {
  // As given on the command line: the modules read the same texts.
  std::optional<std::string> given[kSettingVariableCount];

  // Settled by SettleSnmpSettings: what the modules are handed, each from
  // the command line or else the environment, those that do not apply to
  // the version left out.
  std::optional<std::string> taken[kSettingVariableCount];
  SettingSource source[kSettingVariableCount] = {};
  std::vector<std::string> leftOut;  // for -v: each setting left out and why

  std::optional<std::string>& operator[](SettingVariable setting) {
    return given[static_cast<size_t>(setting)];
  }
  const std::optional<std::string>& operator[](SettingVariable setting) const {
    return given[static_cast<size_t>(setting)];
  }
  const std::optional<std::string>& Taken(SettingVariable setting) const {
    return taken[static_cast<size_t>(setting)];
  }
};

// Takes each setting from the command line, else from the environment;
// leaves out a variable of the environment that does not apply to the
// version (the SNMPv3 settings below version 3, the community under it).
// Returns what is wrong with the settings taken (a message naming the
// option, or the variable when it came from the environment), or "".
std::string SettleSnmpSettings(SnmpOptions* options);

// Sets the variable of each setting taken and removes the others, so that
// the modules see exactly what was settled; `notes` asks the modules to
// tell each SNMPv3 Report on standard error (unless the environment says).
void ExportSnmpSettings(const SnmpOptions& options, bool notes);

// The settings a scan asks agents with, secrets masked, for a closing line:
// "SNMP version 2c, community ****, port 161, wait 10 s, no retry".
std::string SnmpSettingsText(const SnmpOptions& options);
