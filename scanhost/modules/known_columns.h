// The one table of the columns scanhost knows: the host's own and those of
// the modules it ships, with what each call of a module may hold and where
// the column stands by default. Adding a column is one row here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// How the table treats a column's cells.
enum class CellShape {
  Whole,     // fixed-width data (addresses, MACs, uptimes, OIDs): never cut
  FreeText,  // names and descriptions: shrinks first when the line is short
};

// The typed value that JSON gives beside an answered cell's text.
enum class TypedValue {
  None,
  UptimeSeconds,
  Aliases,
  PingMilliseconds,
  HardwareAddress,
  EnterpriseNumber
};

struct KnownColumn {
  const char* title;       // the column title, as --columns and the writers name it
  const char* moduleFile;  // the module that fills it; null for the host's own columns
  uint32_t descriptors;    // descriptors one call may hold at once (0: no call per address)
  CellShape shape;
  TypedValue value;
  bool tellsUp;       // discovery's round trip, not what a module found
  bool asksForNames;  // its calls ask the resolver (left out under -n)
  bool waitsForSnmp;  // its calls wait for an SNMP reply
  bool sought;        // what people scan a table for: on a short line it stays, and
                      // its free text gets room, before the other columns are kept
};

// The titles of the host's own columns and of those Vendor and Maker read.
constexpr const char* kPingColumn = "Ping";  // discovery's round trip; it comes first
constexpr const char* kNameColumn = "Name";  // the address's name from the system resolver
constexpr const char* kVendorColumn = "Vendor";
constexpr const char* kHardwareAddressColumn = "ARP MAC";
constexpr const char* kMakerColumn = "Maker";
constexpr const char* kObjectIdColumn = "SysObjectID";

// In the default column order: a column's rank is its row. Columns of
// modules not listed follow, by name. On a terminal the sought columns stay
// longest, the rightmost going first.
//  title, module, descriptors, shape, typed value, tells up, asks for names, waits for SNMP, sought
constexpr KnownColumn kKnownColumns[] = {
    {"Address", nullptr, 0, CellShape::Whole, TypedValue::None, false, false, false, true},
    // discovery's round trip
    {kPingColumn, nullptr, 0, CellShape::Whole, TypedValue::PingMilliseconds, true, false, false,
     true},
    // the system resolver's sockets
    {kNameColumn, nullptr, 2, CellShape::FreeText, TypedValue::None, false, true, false, true},
    // netlink, packet and UDP sockets
    {kHardwareAddressColumn, "linkaddr.so", 3, CellShape::Whole, TypedValue::HardwareAddress, false,
     false, false, true},
    // the IEEE registry, read locally
    {kVendorColumn, nullptr, 0, CellShape::FreeText, TypedValue::None, false, false, false, true},
    // one UDP socket
    {"SysName", "agentname.so", 1, CellShape::FreeText, TypedValue::None, false, false, true, true},
    {"SysDescr", "agentlabel.so", 1, CellShape::FreeText, TypedValue::None, false, false, true,
     true},
    // the resolver's sockets
    {"Aliases", "dnsnames.so", 2, CellShape::FreeText, TypedValue::Aliases, false, true, false,
     false},
    {"SystimeUp", "agentclock.so", 1, CellShape::Whole, TypedValue::UptimeSeconds, false, false,
     true, false},
    {kObjectIdColumn, "agentoid.so", 1, CellShape::Whole, TypedValue::None, false, false, true,
     false},
    // IANA's enterprise numbers, read locally
    {kMakerColumn, nullptr, 0, CellShape::FreeText, TypedValue::EnterpriseNumber, false, false,
     false, false},
    {"SysLocation", "agentplace.so", 1, CellShape::FreeText, TypedValue::None, false, false, true,
     false},
    {"SysContact", "agentcontact.so", 1, CellShape::FreeText, TypedValue::None, false, false, true,
     false},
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
