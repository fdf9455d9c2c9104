// agentname: the column of the agent's name (sysName).
#include "agentname/agentname_identity.h"
#include "snmp_query/snmp_module.h"
#include "snmp_query/system_columns.h"

constexpr SnmpModule kSnmpModule{kAgentNameIdentity, kNameColumn};
