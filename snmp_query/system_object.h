// The objects of MIB-II's system group that the modules ask for: one row
// each, the last arc of the name and the type the value must have.
#pragma once

#include <cstdint>

#include "snmp_query/ber_tags.h"
#include "snmp_query/reply_judge.h"

// 1.3.6.1.2.1.1, the system group, as the content of an OBJECT IDENTIFIER.
constexpr uint8_t kSystemGroup[] = {0x2B, 0x06, 0x01, 0x02, 0x01, 0x01};

// 1.3.6.1.2.1.1.<arc>.0, whose value must carry `valueType`.
struct SystemObject {
  uint8_t arc;
  uint8_t valueType;
};

constexpr SystemObject kSysDescr{1, kBerOctetString};
constexpr SystemObject kSysObjectId{2, kBerObjectIdentifier};
constexpr SystemObject kSysUpTime{3, kBerTimeTicks};
constexpr SystemObject kSysContact{4, kBerOctetString};
constexpr SystemObject kSysName{5, kBerOctetString};
constexpr SystemObject kSysLocation{6, kBerOctetString};

// Appends what a column shows of a value of its object's type.
using ValueWriter = void (*)(const SnmpValue& value, char* text, int32_t textSize);

// A module's column: the object it asks for and how its value is shown.
struct SystemColumn {
  SystemObject object;
  ValueWriter write;
};
