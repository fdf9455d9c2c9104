// SnmpSettingsShown.
#include "scanhost/options/snmp_settings_shown.h"

#include <optional>

#include "scanhost/options/shell_quoting.h"
#include "snmp_query/agent_query.h"
#include "snmp_query/snmp_settings.h"

namespace {

// What the modules take when the variable is unset; "" for nothing.
std::string ModuleDefault(SettingVariable setting) {
  switch (setting) {
    case SettingVariable::Community:
      return std::string(kDefaultSnmpSettings.community, kDefaultSnmpSettings.communityLength);
    case SettingVariable::Wait:
      return WaitSecondsText(kDefaultSnmpSettings.waitMilliseconds);
    case SettingVariable::Retries:
      return std::to_string(kDefaultSnmpSettings.retries);
    case SettingVariable::Version:
      return "1";
    case SettingVariable::Port:
      return std::to_string(kAgentPort);
    default:
      return "";
  }
}

std::string Padded(const std::string& text, size_t width) {
  return text.size() >= width ? text + " " : text + std::string(width - text.size(), ' ');
}

}  // namespace

std::string SnmpSettingsShown(const SnmpOptions& options) {
  std::string lines = "Settings the SNMP modules read at Init, as this run sets them:\n";
  for (const SettingVariableRow& row : kSettingVariables) {
    const std::optional<std::string>& taken = options.Taken(row.setting);
    std::string value = taken ? *taken : ModuleDefault(row.setting);
    std::string whence;
    switch (options.source[static_cast<size_t>(row.setting)]) {
      case SettingSource::CommandLine:
        whence = "from " + std::string(row.option);
        break;
      case SettingSource::Environment:
        whence = "from the environment";
        break;
      case SettingSource::Scanhost:
        whence = "scanhost's own";
        break;
      case SettingSource::None:
        whence = value.empty() ? "unset" : "the modules' own";
        break;
    }
    if (row.secret && !value.empty()) value = kSecretMask;
    lines += "  " + Padded(row.name, 26) + Padded(row.option, 22) +
             (value.empty() ? "" : value + " ") + "(" + whence + ")\n";
  }
  return lines;
}
