// The plan of one run, made once from the command line before the first
// module call: the modules, the targets, the columns, discovery's plan, the
// earlier scan and the opened outputs.
#pragma once

#include <future>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "scanhost/columns/column_layout.h"
#include "scanhost/columns/scan_columns.h"
#include "scanhost/columns/vendor_registry.h"
#include "scanhost/compare/old_scan.h"
#include "scanhost/discovery/discovery_plan.h"
#include "scanhost/modules/plugin_set.h"
#include "scanhost/options/host_options.h"
#include "scanhost/output/row_writer.h"
#include "scanhost/output/scan_outputs.h"
#include "scanhost/store/store_connection.h"
#include "scanhost/targets/address_set.h"

// The registries Vendor and Maker read from their default files, read on a
// thread of their own while discovery sweeps; a file named on the command
// line is read at once, so that its errors come before any probe.
struct DefaultRegistries {
  bool vendors = false;      // read here: they replace the plan's
  bool enterprises = false;  // the same
  ColumnRegistries read;
  std::vector<std::string> notes;  // why a registry is missing, for -v
};

struct ScanPlan {
  HostOptions options;
  PluginList plugins;
  bool allLoaded = true;  // false: some module was skipped, the exit is 1
  AddressSet addresses;
  std::vector<ChosenColumn> columns;  // scanned
  std::vector<ShownColumn> shown;     // written, in their order
  ColumnRegistries registries;        // each read only when its column shows
  // Still being read; not valid once taken (TakeDefaultRegistries) or when
  // nothing is read from the default files.
  std::future<DefaultRegistries> defaultRegistries;
  DiscoveryPlan discovery;  // unused under -Pn
  RowFilter filter;         // which addresses are listed
  ScanOutputs outputs;
  ScanRecord record;                       // what the run is, for the outputs that carry it
  OldScan old;                             // --compare: the earlier scan
  std::unique_ptr<StoreConnection> store;  // --store, opened; null without
  std::string storeName;                   // as messages name it
  // --only new,gone,changed,moved: the marks of the rows listed (none: any).
  std::vector<RowMark> onlyMarks;
};

// The plan, or the exit status when there is nothing to scan: --help,
// --version, --list-plugins, --options, or a usage error (said once, on
// standard error).
std::variant<ScanPlan, int> MakePlan(int argc, char** argv);

// Waits for the registries read from the default files, if any, takes them
// into plan.registries and says their notes (-v).
void TakeDefaultRegistries(ScanPlan& plan);
