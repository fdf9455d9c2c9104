// WriteFailureRecord on Windows writes nothing: a Windows host names no
// descriptor, and the modules' notes on standard error stay what it sees.
#include "snmp_query/failure_channel.h"

void WriteFailureRecord(int32_t /*channel*/, const uint8_t* /*record*/, std::size_t /*length*/) {}
