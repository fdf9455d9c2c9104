// agentplace: the column of the agent's location (sysLocation).
#pragma once

#include "agentplace/agentplace_identity.h"
#include "snmp_query/snmp_module.h"
#include "snmp_query/system_columns.h"

constexpr ColumnModule kColumnModule = SnmpModule<kLocationColumn>(kAgentPlaceIdentity);
