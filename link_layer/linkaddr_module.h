// The record of the hardware-address column module: Info refuses the oldest
// hosts, Scan resolves by ARP; nothing to start or give back.
#pragma once

#include "link_layer/linkaddr_plugin.h"
#include "plugin_api/column_module.h"

constexpr ColumnModule LinkAddrModule(const PluginIdentity& identity) {
  return ColumnModule{identity, LinkAddrInfo, NothingToDo, LinkAddrScan, NothingToDo};
}
