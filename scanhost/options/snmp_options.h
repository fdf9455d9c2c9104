// The SNMP settings of the command line, one optional text per variable of
// the SNMP modules: checked here as the modules will check them, then
// handed to them through the environment.
#pragma once

#include <optional>
#include <string>

#include "snmp_query/setting_variables.h"

struct SnmpOptions {
  // Kept as given: the modules read the same texts from the environment.
  std::optional<std::string> given[kSettingVariableCount];

  std::optional<std::string>& operator[](SettingVariable setting) {
    return given[static_cast<size_t>(setting)];
  }
  const std::optional<std::string>& operator[](SettingVariable setting) const {
    return given[static_cast<size_t>(setting)];
  }
};

// What is wrong with the settings (a message naming the option), or "" when
// they are fine or unset. The version and user settings not given as
// options are taken from the environment, as the modules will.
std::string SnmpSettingsProblem(const SnmpOptions& options);

// Sets the variable of each setting given; `notes` asks the modules to tell
// each SNMPv3 Report on standard error (unless the environment says).
void ExportSnmpSettings(const SnmpOptions& options, bool notes);
