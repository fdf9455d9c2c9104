// WriteDescription: the system description from the agent's answer.
#pragma once

#include <cstdint>

#include "snmp_query/system_object.h"

// Appends the value as 8-bit text, taken as it comes: at most its length,
// fewer at a NUL, never more than the buffer has room for.
void WriteDescription(const SnmpValue& value, char* text, int32_t textSize);

// sysDescr.0, an OCTET STRING.
constexpr SystemColumn kDescriptionColumn{kSysDescr, WriteDescription};
