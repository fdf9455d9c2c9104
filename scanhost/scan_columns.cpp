// SortPlugins, ChooseScanColumns and what follows from the choice.
#include "scanhost/scan_columns.h"

#include "scanhost/column_facts.h"
#include "scanhost/host_resolver.h"
#include "scanhost/nearest_name.h"

void SortPlugins(PluginList* plugins) {
  std::vector<std::string> names;
  for (const auto& plugin : *plugins) names.push_back(plugin->Name());
  PluginList sorted;
  for (const size_t at : DefaultColumnOrder(names)) sorted.push_back(std::move((*plugins)[at]));
  *plugins = std::move(sorted);
}

bool ChooseScanColumns(const HostOptions& options, const PluginList& plugins,
                       std::vector<ChosenColumn>* columns, RowFilter* filter, std::string* error) {
  std::vector<ChosenColumn> available;
  if (!options.noNames) available.push_back({kNameColumn, nullptr, ScanAddressName});
  const std::vector<std::string> names = ColumnNames(plugins);
  for (size_t i = 0; i < plugins.size(); ++i)
    available.push_back({names[i], plugins[i].get(), plugins[i]->Scan});
  std::vector<size_t> chosen;
  if (options.columns.empty()) {
    // -n: no name is looked up unless --columns asks for the column by name.
    for (size_t i = 0; i < available.size(); ++i)
      if (!options.noNames || !AsksForNames(available[i].name)) chosen.push_back(i);
  } else {
    std::vector<std::string> availableNames;
    for (const ChosenColumn& column : available) availableNames.push_back(column.name);
    if (!ChooseColumns(availableNames, options.columns, &chosen, error)) {
      if (options.noNames) *error += " (-n leaves out Name)";
      return false;
    }
  }
  bool anyPlugin = false;
  for (const size_t at : chosen) {
    columns->push_back(available[at]);
    anyPlugin = anyPlugin || available[at].plugin != nullptr;
  }
  // The plug-ins' answers decide which addresses are listed; a name alone
  // only when no plug-in column is shown.
  filter->all = options.all;
  for (const ChosenColumn& column : *columns)
    filter->counts.push_back(column.plugin != nullptr || !anyPlugin);
  if (!options.only.empty()) {
    for (size_t i = 0; i < columns->size(); ++i)
      if ((*columns)[i].name == options.only) filter->only = i;
    if (filter->only == RowFilter::kNone) {
      std::vector<std::string> shown;
      for (const ChosenColumn& column : *columns) shown.push_back(column.name);
      const std::string nearest = NearestName(options.only, shown);
      *error = "--only: no column named '" + options.only + "'" +
               (nearest.empty() ? "" : "; did you mean '" + nearest + "'?");
      return false;
    }
  }
  return true;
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
