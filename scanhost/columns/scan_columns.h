// The columns of one run: the host's Name column, the plug-ins' columns and
// the Vendor and Maker columns read from ARP MAC's and SysObjectID's, in their order, as --columns,
// -n and
// --only choose them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scanhost/columns/column_layout.h"
#include "scanhost/columns/enterprise_registry.h"
#include "scanhost/columns/vendor_registry.h"
#include "scanhost/modules/plugin_set.h"
#include "scanhost/schedule/scan_scheduler.h"

// One column of the scan: the Name column (no plug-in) or a plug-in's.
struct ChosenColumn {
  std::string name;
  LoadedPlugin* plugin;  // null for the host's own columns (Ping, Name, Vendor, Maker)
  ScanFunction scan;     // what the worker pool calls for it; null for Ping,
                         // Vendor and Maker, which are not scanned
};

// Which local registry a shown column looks its source's text up in.
enum class Lookup {
  None,
  Vendor,  // the IEEE's, for the hardware address in ARP MAC
  Maker,   // IANA's enterprise numbers, for the SysObjectID
};

// One column the writers show: a scanned column's text, the organisation a
// registry names for the text of one (Vendor, Maker), or the round trip of
// the discovery answer (the Ping column).
struct ShownColumn {
  std::string name;
  size_t source;                 // position among the scanned columns
  Lookup lookup = Lookup::None;  // looked up from the source's text
  bool ping = false;             // discovery's, not scanned
};

// The local registries that Vendor and Maker read, each read only when its
// column shows.
struct ColumnRegistries {
  VendorRegistry vendors;
  EnterpriseRegistry enterprises;
};

// What the command line asks of the columns.
struct ColumnRequest {
  std::string columns;       // --columns LIST; empty: every column
  std::string only;          // --only COLUMN
  bool noNames = false;      // -n
  bool noDiscovery = false;  // -Pn: no Ping column
  bool all = false;          // --all: list silent addresses too
};

// Puts the plug-ins in the order of their columns (DefaultColumnOrder).
void SortPlugins(PluginList* plugins);

// The columns to scan, those to show (in their order) and the filter of the
// rows, which reads the shown texts; false with a message for a bad
// --columns or --only. Vendor shown without ARP MAC still scans ARP MAC, and
// Maker without SysObjectID scans SysObjectID.
bool ChooseScanColumns(const ColumnRequest& options, const PluginList& plugins,
                       std::vector<ChosenColumn>* columns, std::vector<ShownColumn>* shown,
                       RowFilter* filter, std::string* error);

// Whether a column of `lookup` shows (and its registry must be read).
bool ShowsLookup(const std::vector<ShownColumn>& shown, Lookup lookup);

// The texts of the shown columns, from those of the scanned ones and the
// Ping column's text.
std::vector<std::string> ShownTexts(const std::vector<ShownColumn>& shown,
                                    const std::vector<std::string>& scanned,
                                    const ColumnRegistries& registries, const std::string& ping);

// Which shown columns failed locally, from which scanned ones did (a
// column looked up from one that failed failed too).
std::vector<bool> ShownFailures(const std::vector<ShownColumn>& shown,
                                const std::vector<bool>& scanned);

// Whether one of `columns` is `plugin`'s.
bool IsChosen(const std::vector<ChosenColumn>& columns, const LoadedPlugin* plugin);

// Unloads the plug-ins that none of `columns` shows.
void DropUnchosenPlugins(const std::vector<ChosenColumn>& columns, PluginList* plugins);

// What the worker pool calls for each chosen column: its Scan, who it is in
// messages, and the descriptors one call may hold.
std::vector<ScanColumn> ScanColumnsOf(const std::vector<ChosenColumn>& columns);
