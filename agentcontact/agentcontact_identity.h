// The texts of the SysContact column.
#pragma once

#include "plugin_api/plugin_identity.h"

constexpr PluginIdentity kAgentContactIdentity{
    "SysContact",         "SysContact\nChecks SNMP MIB SysContact", kProbeColumnsAuthor,
    kProbeColumnsWebPage, "There are no options for this plugin.",  "SysContact",
};
static_assert(FitsPluginInfo(kAgentContactIdentity), "texts fit the record");
