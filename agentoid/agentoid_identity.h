// The texts of the SysObjectID column.
#pragma once

#include "plugin_api/plugin_identity.h"

constexpr PluginIdentity kAgentOidIdentity{
    "SysObjectID",        "SysObjectID\nChecks SNMP MIB SysObjectID", kProbeColumnsAuthor,
    kProbeColumnsWebPage, "There are no options for this plugin.",    "SysObjectID",
};
static_assert(FitsPluginInfo(kAgentOidIdentity), "texts fit the record");
