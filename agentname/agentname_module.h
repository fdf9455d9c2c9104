// agentname: the column of the agent's name (sysName).
#pragma once

#include "agentname/agentname_identity.h"
#include "snmp_query/snmp_module.h"
#include "snmp_query/system_columns.h"

constexpr ColumnModule kColumnModule = SnmpModule<kNameColumn>(kAgentNameIdentity);
