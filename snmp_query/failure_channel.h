// Platform step: one SNMPv3 failure record written whole to the descriptor
// the host named in PROBE_SNMP_FAILURE_FD, for the host's count.
#pragma once

#include <cstddef>
#include <cstdint>

void WriteFailureRecord(int32_t channel, const uint8_t* record, std::size_t length);
