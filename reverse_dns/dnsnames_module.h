// The record of the alias column module: the reverse-DNS Scan. The resolver
// needs no start-up of the module's own, so Init and Finalize do nothing.
#pragma once

#include "plugin_api/column_module.h"
#include "reverse_dns/dnsnames_scan.h"

constexpr ColumnModule DnsNamesModule(const PluginIdentity& identity) {
  return ColumnModule{identity, FillColumnInfo, NothingToDo, DnsNamesScan, NothingToDo};
}
