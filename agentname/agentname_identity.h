// The texts of the SysName column.
#pragma once

#include "plugin_api/plugin_identity.h"

constexpr PluginIdentity kAgentNameIdentity{
    "SysName",
    "SysName\nChecks SNMP MIB SysName",
    kProbeColumnsAuthor,
    kProbeColumnsWebPage,
    "There are no options for this plugin.",
    "SysName",
};
static_assert(FitsPluginInfo(kAgentNameIdentity), "texts fit the record");
