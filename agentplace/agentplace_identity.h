// The texts of the SysLocation column.
#pragma once

#include "plugin_api/plugin_identity.h"

constexpr PluginIdentity kAgentPlaceIdentity{
    "SysLocation",        "SysLocation\nChecks SNMP MIB SysLocation", kProbeColumnsAuthor,
    kProbeColumnsWebPage, "There are no options for this plugin.",    "SysLocation",
};
static_assert(FitsPluginInfo(kAgentPlaceIdentity), "texts fit the record");
