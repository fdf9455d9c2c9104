// SortPlugins, ChooseScanColumns and what follows from the choice.
#include "scanhost/columns/scan_columns.h"

#include <algorithm>

#include "scanhost/modules/column_facts.h"
#include "scanhost/targets/host_resolver.h"
#include "util/nearest_name.h"

void SortPlugins(PluginList* plugins) {
  std::vector<std::string> names;
  for (const auto& plugin : *plugins) names.push_back(plugin->Name());
  PluginList sorted;
  for (const size_t at : DefaultColumnOrder(names)) sorted.push_back(std::move((*plugins)[at]));
  *plugins = std::move(sorted);
}

bool ChooseScanColumns(const ColumnRequest& options, const PluginList& plugins,
                       std::vector<ChosenColumn>* columns, std::vector<ShownColumn>* shown,
                       RowFilter* filter, std::string* error) {
  constexpr size_t kNone = static_cast<size_t>(-1);
  std::vector<ChosenColumn> available;
  constexpr size_t pingAt = 0;
  available.push_back({kPingColumn, nullptr, nullptr});
  if (!options.noNames) available.push_back({kNameColumn, nullptr, ScanAddressName});
  const std::vector<std::string> names = ColumnNames(plugins);
  size_t hardwareAt = kNone;  // the ARP MAC column among the available
  size_t vendorAt = kNone;    // the Vendor column, beside it
  for (size_t i = 0; i < plugins.size(); ++i) {
    available.push_back({names[i], plugins[i].get(), plugins[i]->Scan});
    if (names[i] == kHardwareAddressColumn && hardwareAt == kNone) {
      hardwareAt = available.size() - 1;
      available.push_back({kVendorColumn, nullptr, nullptr});
      vendorAt = available.size() - 1;
    }
  }
  std::vector<size_t> chosen;
  if (options.columns.empty()) {
    // Under -Pn nothing is sent before the calls: Ping shows only when named.
    // -n: no name is looked up unless --columns asks for the column by name.
    for (size_t i = options.noDiscovery ? pingAt + 1 : pingAt; i < available.size(); ++i)
      if (!options.noNames || !AsksForNames(available[i].name)) chosen.push_back(i);
  } else {
    std::vector<std::string> availableNames;
    for (const ChosenColumn& column : available) availableNames.push_back(column.name);
    if (!ChooseColumns(availableNames, options.columns, &chosen, error)) {
      if (options.noNames) *error += " (-n leaves out Name)";
      return false;
    }
  }
  // Every chosen column is scanned but Vendor, which reads ARP MAC's text:
  // ARP MAC is scanned for it even when it does not show.
  std::vector<size_t> scannedAt(available.size(), kNone);
  bool anyPlugin = false;
  for (const size_t at : chosen) {
    anyPlugin = anyPlugin || available[at].plugin != nullptr || at == vendorAt;
    if (at == vendorAt || at == pingAt) continue;
    scannedAt[at] = columns->size();
    columns->push_back(available[at]);
  }
  const bool vendorShown = std::find(chosen.begin(), chosen.end(), vendorAt) != chosen.end();
  if (vendorShown && scannedAt[hardwareAt] == kNone) {
    scannedAt[hardwareAt] = columns->size();
    columns->push_back(available[hardwareAt]);
  }
  for (const size_t at : chosen) {
    const bool vendor = at == vendorAt;
    shown->push_back(
        {available[at].name, scannedAt[vendor ? hardwareAt : at], vendor, at == pingAt});
  }
  // The plug-ins' answers and discovery's decide which addresses are
  // listed; a name alone only when no plug-in column is shown.
  filter->all = options.all;
  // Discovery's finding is an answer of its own: every address found up is listed.
  filter->up = !options.noDiscovery;
  for (const size_t at : chosen)
    filter->counts.push_back(available[at].plugin != nullptr || at == vendorAt || at == pingAt ||
                             !anyPlugin);
  if (!options.only.empty()) {
    for (size_t i = 0; i < shown->size(); ++i)
      if ((*shown)[i].name == options.only) filter->only = i;
    if (filter->only == RowFilter::kNone) {
      std::vector<std::string> titles;
      for (const ShownColumn& column : *shown) titles.push_back(column.name);
      const std::string nearest = NearestName(options.only, titles);
      *error = "--only: no column named '" + options.only + "'" +
               (nearest.empty() ? "" : "; did you mean '" + nearest + "'?");
      return false;
    }
  }
  return true;
}

bool ShowsVendor(const std::vector<ShownColumn>& shown) {
  return std::any_of(shown.begin(), shown.end(),
                     [](const ShownColumn& each) { return each.vendor; });
}

std::vector<std::string> ShownTexts(const std::vector<ShownColumn>& shown,
                                    const std::vector<std::string>& scanned,
                                    const VendorRegistry& vendors, const std::string& ping) {
  std::vector<std::string> texts;
  texts.reserve(shown.size());
  for (const ShownColumn& column : shown) {
    if (column.ping)
      texts.push_back(ping);
    else if (column.source >= scanned.size())
      texts.emplace_back();
    else
      texts.push_back(column.vendor ? vendors.Find(scanned[column.source])
                                    : scanned[column.source]);
  }
  return texts;
}

bool IsChosen(const std::vector<ChosenColumn>& columns, const LoadedPlugin* plugin) {
  for (const ChosenColumn& column : columns)
    if (column.plugin == plugin) return true;
  return false;
}

void DropUnchosenPlugins(const std::vector<ChosenColumn>& columns, PluginList* plugins) {
  PluginList kept;
  for (auto& plugin : *plugins)
    if (IsChosen(columns, plugin.get())) kept.push_back(std::move(plugin));
  *plugins = std::move(kept);
}

std::vector<ScanColumn> ScanColumnsOf(const std::vector<ChosenColumn>& columns) {
  std::vector<ScanColumn> scanned;
  for (const ChosenColumn& chosen : columns) {
    if (chosen.plugin)
      scanned.push_back({chosen.scan, chosen.plugin->path(),
                         DescriptorsPerCall(ModuleFileName(chosen.plugin->path()))});
    else
      scanned.push_back({chosen.scan, "the " + chosen.name + " column's lookup",
                         HostColumnDescriptors(chosen.name)});
  }
  return scanned;
}
