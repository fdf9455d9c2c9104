// The columns of the SNMP modules: each system object with the writer of
// its value's type.
#pragma once

#include "snmp_query/object_id_writer.h"
#include "snmp_query/octet_string_writer.h"
#include "snmp_query/system_object.h"
#include "snmp_query/time_ticks_writer.h"

constexpr SystemColumn kDescriptionColumn{kSysDescr, WriteOctetString};
constexpr SystemColumn kObjectIdColumn{kSysObjectId, WriteObjectId};
constexpr SystemColumn kUptimeColumn{kSysUpTime, WriteUptime};
constexpr SystemColumn kContactColumn{kSysContact, WriteOctetString};
constexpr SystemColumn kNameColumn{kSysName, WriteOctetString};
constexpr SystemColumn kLocationColumn{kSysLocation, WriteOctetString};
