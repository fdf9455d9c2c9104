// SnmpSettingsProblem and ExportSnmpSettings.
#include "scanhost/options/snmp_options.h"

#include <stdlib.h>

#include <cstring>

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

// The setting each of ParseSnmpSecurity's refusals is about.
SettingVariable SettingOf(SecurityProblem problem) {
  switch (problem) {
    case SecurityProblem::Version: return SettingVariable::Version;
    case SecurityProblem::User: return SettingVariable::User;
    case SecurityProblem::AuthProtocol: return SettingVariable::AuthProtocol;
    case SecurityProblem::AuthPassword: return SettingVariable::AuthPassword;
    case SecurityProblem::PrivProtocol: return SettingVariable::PrivProtocol;
    case SecurityProblem::PrivPassword: return SettingVariable::PrivPassword;
    case SecurityProblem::None: break;
  }
  return SettingVariable::Version;
}

SettingText GivenText(const std::optional<std::string>& given) {
  return given ? SettingText{true, given->c_str(), given->size()} : SettingText{false, nullptr, 0};
}

// An option as given, else its variable from the environment.
SettingText OptionOrVariable(const SnmpOptions& options, SettingVariable setting) {
  if (options[setting]) return GivenText(options[setting]);
  const char* value = std::getenv(SettingRow(setting).name);
  if (value == nullptr) return SettingText{false, nullptr, 0};
  return SettingText{true, value, std::strlen(value)};
}

std::string SecurityProblemText(const SnmpOptions& options) {
  const SecurityTexts texts{OptionOrVariable(options, SettingVariable::Version),
                            OptionOrVariable(options, SettingVariable::User),
                            OptionOrVariable(options, SettingVariable::AuthProtocol),
                            OptionOrVariable(options, SettingVariable::AuthPassword),
                            OptionOrVariable(options, SettingVariable::PrivProtocol),
                            OptionOrVariable(options, SettingVariable::PrivPassword)};
  SnmpSecurity security = kDefaultSnmpSecurity;
  const SecurityProblem problem = ParseSnmpSecurity(texts, security);
  if (problem == SecurityProblem::None) return "";
  const bool v3 = texts.version.set && texts.version.length == 1 && texts.version.text[0] == '3';
  for (const SettingProblem& row : kSecurityProblems) {
    if (row.setting != SettingOf(problem)) continue;
    const SettingVariableRow& variable = SettingRow(row.setting);
    return std::string(variable.option) + " (" + variable.name +
           "): " + (v3 || row.belowV3 == nullptr ? row.underV3 : row.belowV3);
  }
  return "";
}

}  // namespace

std::string SnmpSettingsProblem(const SnmpOptions& options) {
  // Each setting is checked alone, by the rules the modules apply at Init.
  const SettingText unset{false, nullptr, 0};
  const std::optional<std::string>& community = options[SettingVariable::Community];
  const std::string communityOption = SettingRow(SettingVariable::Community).option;
  SnmpSettings settings = kDefaultSnmpSettings;
  if (community && community->empty()) return communityOption + ": the community is empty";
  if (!ParseSnmpSettings(GivenText(community), unset, unset, settings))
    return communityOption + ": the community is longer than 255 bytes";
  if (!ParseSnmpSettings(unset, GivenText(options[SettingVariable::Wait]), unset, settings))
    return std::string(SettingRow(SettingVariable::Wait).option) +
           ": give seconds above 0 and at most 60, at most 3 decimals (2.5)";
  if (!ParseSnmpSettings(unset, unset, GivenText(options[SettingVariable::Retries]), settings))
    return std::string(SettingRow(SettingVariable::Retries).option) +
           ": give a whole number 0 to 10";
  return SecurityProblemText(options);
}

void ExportSnmpSettings(const SnmpOptions& options, bool notes) {
  for (const SettingVariableRow& row : kSettingVariables)
    if (options[row.setting]) setenv(row.name, options[row.setting]->c_str(), 1);
  const auto unset = [&](SettingVariable setting) {
    return !options[setting] && std::getenv(SettingRow(setting).name) == nullptr;
  };
  if (unset(SettingVariable::Wait) && unset(SettingVariable::Retries)) {
    setenv(kWaitVariable, kScanhostSnmpWait, 1);
    setenv(kRetriesVariable, kScanhostSnmpRetries, 1);
  }
  if (notes) setenv(kNotesVariable, "1", 0);
}
