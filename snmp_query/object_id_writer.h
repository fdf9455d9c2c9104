// WriteObjectId: an OBJECT IDENTIFIER value shown dotted (1.3.6.1.4.1.8072.3.2.10).
#pragma once

#include <cstdint>

#include "snmp_query/reply_judge.h"

// Appends the value's BER subidentifiers in dotted form. A value that is
// not a whole encoding (a cut subidentifier, one beyond 32 bits, none at
// all) leaves the text alone.
void WriteObjectId(const SnmpValue& value, char* text, int32_t textSize);
