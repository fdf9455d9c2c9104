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
  // The columns read from a registry, each beside the column it reads.
  struct LookedUp {
    Lookup lookup;
    const char* source;
    const char* title;
    size_t sourceAt;
    size_t at;
  };
  LookedUp lookups[] = {{Lookup::Vendor, kHardwareAddressColumn, kVendorColumn, kNone, kNone},
                        {Lookup::Maker, kObjectIdColumn, kMakerColumn, kNone, kNone}};
  const auto lookupAt = [&](size_t at) -> const LookedUp* {
    for (const LookedUp& each : lookups)
      if (each.at == at) return &each;
    return nullptr;
  };
  for (size_t i = 0; i < plugins.size(); ++i) {
    available.push_back({names[i], plugins[i].get(), plugins[i]->Scan});
    for (LookedUp& each : lookups) {
      if (names[i] != each.source || each.sourceAt != kNone) continue;
      each.sourceAt = available.size() - 1;
      available.push_back({each.title, nullptr, nullptr});
      each.at = available.size() - 1;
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
  // Every chosen column is scanned but those read from a registry, which
  // read another column's text: that one is scanned for them even when it
  // does not show.
  std::vector<size_t> scannedAt(available.size(), kNone);
  bool anyPlugin = false;
  for (const size_t at : chosen) {
    anyPlugin = anyPlugin || available[at].plugin != nullptr || lookupAt(at) != nullptr;
    if (lookupAt(at) != nullptr || at == pingAt) continue;
    scannedAt[at] = columns->size();
    columns->push_back(available[at]);
  }
  for (const size_t at : chosen) {
    const LookedUp* looked = lookupAt(at);
    if (looked == nullptr || scannedAt[looked->sourceAt] != kNone) continue;
    scannedAt[looked->sourceAt] = columns->size();
    columns->push_back(available[looked->sourceAt]);
  }
  for (const size_t at : chosen) {
    const LookedUp* looked = lookupAt(at);
    shown->push_back({available[at].name, scannedAt[looked ? looked->sourceAt : at],
                      looked ? looked->lookup : Lookup::None, at == pingAt});
  }
  // The plug-ins' answers and discovery's decide which addresses are
  // listed; a name alone only when no plug-in column is shown.
  filter->all = options.all;
  // Discovery's finding is an answer of its own: every address found up is listed.
  filter->up = !options.noDiscovery;
  for (const size_t at : chosen)
    filter->counts.push_back(available[at].plugin != nullptr || lookupAt(at) != nullptr ||
                             at == pingAt || !anyPlugin);
  if (!options.only.empty()) {
    for (size_t i = 0; i < shown->size(); ++i)
      if ((*shown)[i].name == options.only) filter->only = i;
    for (size_t i = 0; i < shown->size() && filter->only == RowFilter::kNone; ++i)
      if (SameName((*shown)[i].name, options.only)) filter->only = i;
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

bool ShowsLookup(const std::vector<ShownColumn>& shown, Lookup lookup) {
  return std::any_of(shown.begin(), shown.end(),
                     [lookup](const ShownColumn& each) { return each.lookup == lookup; });
}

namespace {

std::string LookedUpText(const ShownColumn& column, const std::string& source,
                         const ColumnRegistries& registries) {
  switch (column.lookup) {
    case Lookup::Vendor:
      return registries.vendors.Words(source);
    case Lookup::Maker:
      return registries.enterprises.Words(source);
    case Lookup::None:
      break;
  }
  return source;
}

}  // namespace

std::vector<std::string> ShownTexts(const std::vector<ShownColumn>& shown,
                                    const std::vector<std::string>& scanned,
                                    const ColumnRegistries& registries, const std::string& ping) {
  std::vector<std::string> texts;
  texts.reserve(shown.size());
  for (const ShownColumn& column : shown) {
    if (column.ping)
      texts.push_back(ping);
    else if (column.source >= scanned.size())
      texts.emplace_back();
    else
      texts.push_back(LookedUpText(column, scanned[column.source], registries));
  }
  return texts;
}

std::vector<bool> ShownFailures(const std::vector<ShownColumn>& shown,
                                const std::vector<bool>& scanned) {
  std::vector<bool> failed;
  failed.reserve(shown.size());
  for (const ShownColumn& column : shown)
    failed.push_back(!column.ping && column.source < scanned.size() && scanned[column.source]);
  return failed;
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
