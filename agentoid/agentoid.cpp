// agentoid: the column of the agent's kind of device (sysObjectID), dotted.
#include "agentoid/agentoid_identity.h"
#include "snmp_query/snmp_module.h"
#include "snmp_query/system_columns.h"

constexpr SnmpModule kSnmpModule{kAgentOidIdentity, kObjectIdColumn};
