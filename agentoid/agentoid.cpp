// agentoid: the column of the agent's kind of device (sysObjectID), dotted.
#include "agentoid/agentoid_identity.h"
#include "snmp_query/read_object_id.h"
#include "plugin_api/no_options.h"
#include "plugin_api/plugin_exports.h"
#include "snmp_query/snmp_scan.h"

int32_t PLUGIN_CALL Info(PluginInfo* info) noexcept {
  FillInfo(info, kAgentOidIdentity);
  return 1;
}

int32_t PLUGIN_CALL Options(WindowHandle parent) noexcept {
  ShowNoOptions(parent, kAgentOidIdentity.OptionsMessage, kAgentOidIdentity.OptionsCaption);
  return 1;
}

int32_t PLUGIN_CALL Init() noexcept { return SnmpInit(); }

int32_t PLUGIN_CALL Scan(uint32_t address, char* text, int32_t textSize) noexcept {
  return SnmpScan(address, text, textSize, kObjectIdColumn);
}

int32_t PLUGIN_CALL Finalize() noexcept { return SnmpFinalize(); }
