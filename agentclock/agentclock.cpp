// agentclock: the column of each agent's uptime (sysUpTime).
#include "agentclock/agentclock_identity.h"
#include "snmp_query/snmp_module.h"
#include "snmp_query/system_columns.h"

constexpr SnmpModule kSnmpModule{kAgentClockIdentity, kUptimeColumn};
