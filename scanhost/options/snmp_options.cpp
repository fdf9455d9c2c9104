// SettleSnmpSettings, ExportSnmpSettings, WaitSecondsText and SnmpSettingsText.
#include "scanhost/options/snmp_options.h"

#include <stdlib.h>

#include <cstdio>
#include <cstring>

#include "scanhost/options/shell_quoting.h"
#include "snmp_query/agent_query.h"
#include "snmp_query/snmp_security.h"
#include "snmp_query/snmp_settings.h"

namespace {

// What each refused setting's message says after its option (and, for the
// version and SNMPv3 settings, its variable): under version 3, and below it.
struct SettingProblem {
  SettingVariable setting;
  const char* underV3;
  const char* belowV3;  // null: as under version 3
};
const SettingProblem kSecurityProblems[] = {
    {SettingVariable::Version, "give 1, 2c or 3", nullptr},
    {SettingVariable::User, "SNMPv3 needs a user name of 1 to 32 bytes",
     "only with --snmp-version 3"},
    {SettingVariable::AuthProtocol,
     "give MD5, SHA, SHA-224, SHA-256, SHA-384 or SHA-512 beside the password",
     "only with --snmp-version 3"},
    {SettingVariable::AuthPassword, "give 8 to 255 characters beside the protocol",
     "only with --snmp-version 3"},
    {SettingVariable::PrivProtocol,
     "give DES, AES, AES-192 or AES-256 beside the password, with an authentication protocol",
     "only with --snmp-version 3"},
    {SettingVariable::PrivPassword, "give 8 to 255 characters beside the protocol",
     "only with --snmp-version 3"},
};

// The settings that only SNMPv3 reads; the community is read below it only.
constexpr SettingVariable kVersion3Settings[] = {
    SettingVariable::User, SettingVariable::AuthProtocol, SettingVariable::AuthPassword,
    SettingVariable::PrivProtocol, SettingVariable::PrivPassword};

// The setting each of ParseSnmpSecurity's refusals is about.
SettingVariable SettingOf(SecurityProblem problem) {
  switch (problem) {
    case SecurityProblem::Version:
      return SettingVariable::Version;
    case SecurityProblem::User:
      return SettingVariable::User;
    case SecurityProblem::AuthProtocol:
      return SettingVariable::AuthProtocol;
    case SecurityProblem::AuthPassword:
      return SettingVariable::AuthPassword;
    case SecurityProblem::PrivProtocol:
      return SettingVariable::PrivProtocol;
    case SecurityProblem::PrivPassword:
      return SettingVariable::PrivPassword;
    case SecurityProblem::None:
      break;
  }
  return SettingVariable::Version;
}

size_t At(SettingVariable setting) { return static_cast<size_t>(setting); }

SettingText TakenText(const SnmpOptions& options, SettingVariable setting) {
  const std::optional<std::string>& taken = options.Taken(setting);
  return taken ? SettingText{true, taken->c_str(), taken->size()} : SettingText{false, nullptr, 0};
}

// The setting as a message names it: its option (with its variable for the
// version and SNMPv3 settings), or its variable when the environment gave it.
std::string Named(const SnmpOptions& options, SettingVariable setting, bool withVariable) {
  const SettingVariableRow& row = SettingRow(setting);
  if (options.source[At(setting)] == SettingSource::Environment)
    return std::string(row.name) + " in the environment";
  return std::string(row.option) + (withVariable ? std::string(" (") + row.name + ")" : "");
}

// The version the taken texts ask for; false when it is refused.
bool VersionOf(const SnmpOptions& options, SnmpVersion* version) {
  return ParseSnmpVersion(TakenText(options, SettingVariable::Version), *version);
}

// Leaves out the setting, with the note that says why.
void LeaveOut(SnmpOptions* options, SettingVariable setting, const std::string& why) {
  options->leftOut.push_back(Named(*options, setting, false) + " ignored: " + why);
  options->taken[At(setting)].reset();
  options->source[At(setting)] = SettingSource::None;
}

std::string SecurityProblemText(const SnmpOptions& options) {
  const SecurityTexts texts{TakenText(options, SettingVariable::Version),
                            TakenText(options, SettingVariable::User),
                            TakenText(options, SettingVariable::AuthProtocol),
                            TakenText(options, SettingVariable::AuthPassword),
                            TakenText(options, SettingVariable::PrivProtocol),
                            TakenText(options, SettingVariable::PrivPassword)};
  SnmpSecurity security = kDefaultSnmpSecurity;
  const SecurityProblem problem = ParseSnmpSecurity(texts, security);
  std::memset(&security, 0, sizeof security);
  if (problem == SecurityProblem::None) return "";
  SnmpVersion version = SnmpVersion::V1;
  const bool v3 = VersionOf(options, &version) && version == SnmpVersion::V3;
  for (const SettingProblem& row : kSecurityProblems) {
    if (row.setting != SettingOf(problem)) continue;
    return Named(options, row.setting, true) + ": " +
           (v3 || row.belowV3 == nullptr ? row.underV3 : row.belowV3);
  }
  return "";
}

}  // namespace

std::string SettleSnmpSettings(SnmpOptions* options) {
  for (const SettingVariableRow& row : kSettingVariables) {
    const size_t at = At(row.setting);
    const char* variable = std::getenv(row.name);
    if (options->given[at]) {
      options->taken[at] = options->given[at];
      options->source[at] = SettingSource::CommandLine;
    } else if (variable != nullptr) {
      options->taken[at] = std::string(variable);
      options->source[at] = SettingSource::Environment;
    }
  }
  const size_t wait = At(SettingVariable::Wait);
  const size_t retries = At(SettingVariable::Retries);
  // One of the pair alone keeps scanhost's other (as net-snmp's -t keeps its
  // retries): a longer wait must not quietly drop the retries to the
  // modules' own none.
  if (!options->taken[wait]) {
    options->taken[wait] = kScanhostSnmpWait;
    options->source[wait] = SettingSource::Scanhost;
  }
  if (!options->taken[retries]) {
    options->taken[retries] = kScanhostSnmpRetries;
    options->source[retries] = SettingSource::Scanhost;
  }
  // A variable exported for another version does not stand in the way of the
  // one chosen; the command line's own contradictions are refused below.
  SnmpVersion version = SnmpVersion::V1;
  if (VersionOf(*options, &version)) {
    if (version != SnmpVersion::V3) {
      for (const SettingVariable setting : kVersion3Settings)
        if (options->source[At(setting)] == SettingSource::Environment)
          LeaveOut(options, setting, "only with --snmp-version 3");
    } else if (options->source[At(SettingVariable::Community)] != SettingSource::None) {
      LeaveOut(options, SettingVariable::Community, "SNMPv3 sends no community");
    }
  }

  // Each setting is checked alone, by the rules the modules apply at Init.
  const SettingText unset{false, nullptr, 0};
  const SettingText community = TakenText(*options, SettingVariable::Community);
  SnmpSettings settings = kDefaultSnmpSettings;
  if (community.set && community.length == 0)
    return Named(*options, SettingVariable::Community, false) + ": the community is empty";
  if (!ParseSnmpSettings(community, unset, unset, settings))
    return Named(*options, SettingVariable::Community, false) + ": the community is longer than " +
           std::to_string(kMostCommunity) + " bytes";
  if (!ParseSnmpSettings(unset, TakenText(*options, SettingVariable::Wait), unset, settings))
    return Named(*options, SettingVariable::Wait, false) + ": give seconds above 0 and at most " +
           std::to_string(kMostWaitMilliseconds / 1000) + ", at most 3 decimals (2.5)";
  if (!ParseSnmpSettings(unset, unset, TakenText(*options, SettingVariable::Retries), settings))
    return Named(*options, SettingVariable::Retries, false) + ": give a whole number 0 to " +
           std::to_string(kMostRetries);
  uint16_t port = 0;
  if (!ParseSnmpPort(TakenText(*options, SettingVariable::Port), port))
    return Named(*options, SettingVariable::Port, false) + ": give a port 1 to 65535";
  return SecurityProblemText(*options);
}

void ExportSnmpSettings(const SnmpOptions& options, bool notes) {
  for (const SettingVariableRow& row : kSettingVariables) {
    const std::optional<std::string>& taken = options.Taken(row.setting);
    if (taken)
      setenv(row.name, taken->c_str(), 1);
    else
      unsetenv(row.name);
  }
  if (notes) setenv(kNotesVariable, "1", 0);
}

std::string WaitSecondsText(int32_t milliseconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", milliseconds / 1000.0);
  return text;
}

std::string SnmpSettingsText(const SnmpOptions& options) {
  const auto shown = [&](SettingVariable setting) {
    return SettingRow(setting).secret ? std::string(kSecretMask) : *options.Taken(setting);
  };
  SnmpVersion version = SnmpVersion::V1;
  VersionOf(options, &version);
  std::string text = "SNMP version ";
  if (version == SnmpVersion::V3) {
    text += "3, user " + shown(SettingVariable::User);
    if (options.Taken(SettingVariable::AuthProtocol))
      text += ", " + shown(SettingVariable::AuthProtocol);
    if (options.Taken(SettingVariable::PrivProtocol))
      text += "/" + shown(SettingVariable::PrivProtocol);
  } else {
    text += version == SnmpVersion::V2c ? "2c" : "1";
    text += ", community " + (options.Taken(SettingVariable::Community)
                                  ? shown(SettingVariable::Community)
                                  : std::string(kDefaultSnmpSettings.community,
                                                kDefaultSnmpSettings.communityLength) +
                                        " (the default)");
  }
  const SettingText unset{false, nullptr, 0};
  SnmpSettings settings = kDefaultSnmpSettings;
  ParseSnmpSettings(unset, TakenText(options, SettingVariable::Wait),
                    TakenText(options, SettingVariable::Retries), settings);
  uint16_t port = kAgentPort;
  ParseSnmpPort(TakenText(options, SettingVariable::Port), port);
  text += ", port " + std::to_string(port) + ", wait " +
          WaitSecondsText(settings.waitMilliseconds) + " s, ";
  text += settings.retries == 0
              ? std::string("no retry")
              : std::to_string(settings.retries) + (settings.retries == 1 ? " retry" : " retries");
  return text;
}
