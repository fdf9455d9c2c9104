// The five exports of every SNMP column module, from the kSnmpModule that
// the module's own exports file defines.
#include "plugin_api/no_options.h"
#include "plugin_api/plugin_exports.h"
#include "snmp_query/snmp_module.h"
#include "snmp_query/snmp_scan.h"

int32_t PLUGIN_CALL Info(PluginInfo* info) noexcept {
  FillInfo(info, kSnmpModule.identity);
  return 1;
}

int32_t PLUGIN_CALL Options(WindowHandle parent) noexcept {
  ShowNoOptions(parent, kSnmpModule.identity.OptionsMessage, kSnmpModule.identity.OptionsCaption);
  return 1;
}

int32_t PLUGIN_CALL Init() noexcept { return SnmpInit(); }

int32_t PLUGIN_CALL Scan(uint32_t address, char* text, int32_t textSize) noexcept {
  return SnmpScan(address, text, textSize, kSnmpModule.column);
}

int32_t PLUGIN_CALL Finalize() noexcept { return SnmpFinalize(); }
