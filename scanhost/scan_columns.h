// The columns of one run: the host's Name column and the plug-ins' columns,
// in their order, as --columns, -n and --only choose them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scanhost/column_layout.h"
#include "scanhost/host_options.h"
#include "scanhost/plugin_set.h"

// Descriptors that one Name lookup may hold: the resolver's sockets.
constexpr uint32_t kNameLookupDescriptors = 2;

// One column of the scan: the Name column (no plug-in) or a plug-in's.
struct ChosenColumn {
  std::string name;
  LoadedPlugin* plugin;  // null for the host's own columns (Ping, Name)
  ScanFunction scan;     // what the worker pool calls for it; null for Ping,
                         // which discovery fills
};

// Puts the plug-ins in the order of their columns (DefaultColumnOrder).
void SortPlugins(PluginList* plugins);

// The columns to scan and show, in their order, and the filter of the rows;
// false with a message for a bad --columns or --only.
bool ChooseScanColumns(const HostOptions& options, const PluginList& plugins,
                       std::vector<ChosenColumn>* columns, RowFilter* filter, std::string* error);

// Whether one of `columns` is `plugin`'s.
bool IsChosen(const std::vector<ChosenColumn>& columns, const LoadedPlugin* plugin);

// Unloads the plug-ins that none of `columns` shows.
void DropUnchosenPlugins(const std::vector<ChosenColumn>& columns, PluginList* plugins);
