// agentoid: the column of the agent's kind of device (sysObjectID), dotted.
#pragma once

#include "agentoid/agentoid_identity.h"
#include "snmp_query/snmp_module.h"
#include "snmp_query/system_columns.h"

constexpr ColumnModule kColumnModule = SnmpModule<kObjectIdColumn>(kAgentOidIdentity);
