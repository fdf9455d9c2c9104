// agentlabel: the column of each agent's system description (sysDescr).
#pragma once

#include "agentlabel/agentlabel_identity.h"
#include "snmp_query/snmp_module.h"
#include "snmp_query/system_columns.h"

constexpr ColumnModule kColumnModule = SnmpModule<kDescriptionColumn>(kAgentLabelIdentity);
