// What one SNMP column module is: its texts and its column. Each module's
// exports file defines kSnmpModule; snmp_module_exports.cpp, built into
// every SNMP module, makes the five exports of it.
#pragma once

#include "plugin_api/plugin_identity.h"
#include "snmp_query/system_object.h"

struct SnmpModule {
  PluginIdentity identity;
  SystemColumn column;
};

// The module being built: one definition in each SNMP module.
extern const SnmpModule kSnmpModule;
