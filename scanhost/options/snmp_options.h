// The SNMP settings of the command line, one optional text per variable of
// the SNMP modules: the command line over the environment, checked here as
// the modules will check them, then handed to them through the environment.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "snmp_query/setting_variables.h"

// Where a setting handed to the modules came from; Scanhost: scanhost's
// own schedule below.
enum class SettingSource { None, CommandLine, Environment, Scanhost };

// scanhost's own schedule of the SNMP requests when neither the wait nor
// the retries is set, as an option or in the environment: six requests
// 0.45 s apart, an answer to any of them taken until 2.7 s after the first.
// A silent agent costs 2.7 s (net-snmp's tools: 1 s and 5 retries, 6 s), so
// a /24 with one ends within 4 s, discovery's 1 s included; an agent as late
// as 2.5 s still answers; a path that loses half the exchanges loses all six
// less than 2 times in 100. The modules alone keep their single 10 s wait.
constexpr const char* kScanhostSnmpWait = "0.45";
constexpr const char* kScanhostSnmpRetries = "5";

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
  const std::optional<std::string>& Taken(SettingVariable setting) const {
    return taken[static_cast<size_t>(setting)];
  }
};

// Takes each setting from the command line, else from the environment, and
// scanhost's own schedule when neither the wait nor the retries is set;
// leaves out a variable of the environment that does not apply to the
// version (the SNMPv3 settings below version 3, the community under it).
// Returns what is wrong with the settings taken (a message naming the
// option, or the variable when it came from the environment), or "".
std::string SettleSnmpSettings(SnmpOptions* options);

// Sets the variable of each setting taken and removes the others, so that
// the modules see exactly what was settled; `notes` asks the modules to
// tell each SNMPv3 Report on standard error (unless the environment says).
void ExportSnmpSettings(const SnmpOptions& options, bool notes);

// A wait of the SNMP settings in seconds, as the settings lines write it:
// 10, 0.45, 2.5.
std::string WaitSecondsText(int32_t milliseconds);

// The settings a scan asks agents with, secrets masked, for a closing line:
// "SNMP version 2c, community ****, port 161, wait 10 s, no retry".
std::string SnmpSettingsText(const SnmpOptions& options);
