// ReadObjectId: an OBJECT IDENTIFIER value shown dotted (1.3.6.1.4.1.8072.3.2.10).
#pragma once

#include <cstdint>

#include "snmp_query/reply_value.h"

// Appends the reply's value, an OBJECT IDENTIFIER, in dotted form. A value
// of another type, or not a whole encoding (a cut subidentifier, one beyond
// 32 bits, none at all), leaves the text alone.
void ReadObjectId(const ReceivedReply& reply, char* text, int32_t textSize);
