// The notes of the SNMPv3 failures, and the fixed-size record by which a
// module tells its host of one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "snmp_query/snmp_settings.h"
#include "snmp_query/v3_failure_kind.h"

// What the note under PROBE_SNMP_NOTES says after the address: "Report:
// wrong digest" and so on; "" for None.
const char* V3FailureNote(V3Failure failure);

// A record: 'v', '3', the kind, 0, then the address as Scan was given it.
// Small enough that one write() puts it whole, whatever else is written.
constexpr std::size_t kV3FailureRecordSize = 8;
void WriteV3FailureRecord(V3Failure failure, uint32_t address, uint8_t* record);
// False for bytes that are no record.
bool ReadV3FailureRecord(const uint8_t* record, V3Failure* failure, uint32_t* address);

// The descriptor that PROBE_SNMP_FAILURE_FD names: decimal digits, 0 to
// 65535. -1 when unset or anything else.
int32_t FailureChannelOf(const SettingText& text);
