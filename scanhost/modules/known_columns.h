// The one table of the columns scanhost knows: the host's own and those of
// the modules it ships, with what each call of a module may hold and where
// the column stands by default. Adding a column is one row here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct KnownColumn {
  const char* title;       // the column title, as --columns and the writers name it
  const char* moduleFile;  // the module that fills it; null for the host's own columns
  uint32_t descriptors;    // descriptors one call may hold at once (0: no call per address)
};

// In the default column order: a column's rank is its row. Columns of
// modules not listed follow, by name.
constexpr KnownColumn kKnownColumns[] = {
    {"Address", nullptr, 0},
    {"Ping", nullptr, 0},                  // discovery's round trip
    {"Name", nullptr, 2},                  // the system resolver's sockets
    {"SysName", "agentname.so", 1},        // one UDP socket
    {"ARP MAC", "linkaddr.so", 3},         // netlink, packet and UDP sockets
    {"Vendor", nullptr, 0},                // the IEEE registry, read locally
    {"Aliases", "dnsnames.so", 2},         // the resolver's sockets
    {"SysDescr", "agentlabel.so", 1},
    {"SystimeUp", "agentclock.so", 1},
    {"SysObjectID", "agentoid.so", 1},
    {"SysLocation", "agentplace.so", 1},
    {"SysContact", "agentcontact.so", 1},
};
constexpr size_t kKnownColumnCount = sizeof kKnownColumns / sizeof kKnownColumns[0];

// A cautious guess for the calls of a module not in the table.
constexpr uint32_t kUnknownModuleDescriptors = 4;

// The row of the column titled `title`, or null.
const KnownColumn* KnownColumnTitled(const std::string& title);

// The rank of a column title in the default order; kKnownColumnCount for a
// title not in the table.
size_t ColumnRank(const std::string& title);

// The descriptors one Scan call of the module in file `moduleFile` may hold
// at once: the table's figure, else kUnknownModuleDescriptors.
uint32_t DescriptorsPerCall(const std::string& moduleFile);

// The descriptors one call of the host's own column `title` may hold.
uint32_t HostColumnDescriptors(const std::string& title);
