// The record of an SNMP column module: the Init, Scan and Finalize that the
// SNMP modules share, its Scan asking for the module's one column.
#pragma once

#include <cstdint>

#include "plugin_api/column_module.h"
#include "snmp_query/snmp_scan.h"
#include "snmp_query/system_object.h"

// The Scan of the module that shows `column`.
template <const SystemColumn& column>
int32_t ScanSystemColumn(uint32_t address, char* text, int32_t textSize) {
  return SnmpScan(address, text, textSize, column);
}

template <const SystemColumn& column>
constexpr ColumnModule SnmpModule(const PluginIdentity& identity) {
  return ColumnModule{identity, FillColumnInfo, SnmpInit, ScanSystemColumn<column>, SnmpFinalize};
}
