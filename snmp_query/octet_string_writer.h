// WriteOctetString: an OCTET STRING value shown as text (sysDescr, sysName,
// sysLocation, sysContact).
#pragma once

#include <cstdint>

#include "snmp_query/reply_judge.h"

// Appends the value as 8-bit text, taken as it comes: at most its length,
// fewer at a NUL, never more than the buffer has room for.
void WriteOctetString(const SnmpValue& value, char* text, int32_t textSize);
