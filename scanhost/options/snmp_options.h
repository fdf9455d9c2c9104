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

// scanhost's own schedule of the SNMP requests when neither the wait nor
// the retries is set, as an option or in the environment: six requests
// 0.45 s apart, an answer to any of them taken until 2.7 s after the first.
// A silent agent costs 2.7 s (net-snmp's tools: 1 s and 5 retries, 6 s), so
// a /24 with one ends within 4 s, discovery's 1 s included; an agent as late
// as 2.5 s still answers; a path that loses half the exchanges loses all six
// less than 2 times in 100. The modules alone keep their single 10 s wait.
constexpr const char* kScanhostSnmpWait = "0.45";
constexpr const char* kScanhostSnmpRetries = "5";

// Sets the variable of each setting given, and scanhost's own schedule when
// the user set neither the wait nor the retries; `notes` asks the modules to
// tell each SNMPv3 Report on standard error (unless the environment says).
void ExportSnmpSettings(const SnmpOptions& options, bool notes);
