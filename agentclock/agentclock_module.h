// agentclock: the column of each agent's uptime (sysUpTime).
#pragma once

#include "agentclock/agentclock_identity.h"
#include "snmp_query/snmp_module.h"
#include "snmp_query/system_columns.h"

constexpr ColumnModule kColumnModule = SnmpModule<kUptimeColumn>(kAgentClockIdentity);
