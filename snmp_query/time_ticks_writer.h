// WriteUptime: a TimeTicks value (sysUpTime) read and shown as days and h:m:s.
#pragma once

#include <cstdint>
#include <optional>

#include "snmp_query/reply_judge.h"

// "%4d days %02d:%02d:%02d": at most 18 characters and the NUL.
struct UptimeText {
  char chars[19];
};

// The value's content bytes as one unsigned big-endian number, modulo 2^32
// (hundredths of a second). Nothing for a value without content bytes.
std::optional<uint32_t> ReadTimeTicks(const SnmpValue& value);

// Truncates to whole seconds; the word is "days" for every count.
UptimeText FormatUptime(uint32_t ticks);

// ReadTimeTicks and FormatUptime, appended to the column text.
void WriteUptime(const SnmpValue& value, char* text, int32_t textSize);
