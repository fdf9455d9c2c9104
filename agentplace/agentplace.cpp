// agentplace: the column of the agent's location (sysLocation).
#include "agentplace/agentplace_identity.h"
#include "agentlabel/read_description.h"
#include "plugin_api/no_options.h"
#include "plugin_api/plugin_exports.h"
#include "snmp_query/snmp_scan.h"

namespace {

// An OCTET STRING, shown as the description is.
constexpr SystemColumn kColumn{kSysLocation, WriteDescription};

}  // namespace

int32_t PLUGIN_CALL Info(PluginInfo* info) noexcept {
  FillInfo(info, kAgentPlaceIdentity);
  return 1;
}

int32_t PLUGIN_CALL Options(WindowHandle parent) noexcept {
  ShowNoOptions(parent, kAgentPlaceIdentity.OptionsMessage, kAgentPlaceIdentity.OptionsCaption);
  return 1;
}

int32_t PLUGIN_CALL Init() noexcept { return SnmpInit(); }

int32_t PLUGIN_CALL Scan(uint32_t address, char* text, int32_t textSize) noexcept {
  return SnmpScan(address, text, textSize, kColumn);
}

int32_t PLUGIN_CALL Finalize() noexcept { return SnmpFinalize(); }
