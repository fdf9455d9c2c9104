// agentcontact: the column of the agent's contact person (sysContact).
#pragma once

#include "agentcontact/agentcontact_identity.h"
#include "snmp_query/snmp_module.h"
#include "snmp_query/system_columns.h"

constexpr ColumnModule kColumnModule = SnmpModule<kContactColumn>(kAgentContactIdentity);
