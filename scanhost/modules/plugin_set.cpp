// Loading, listing and naming the modules of one run.
#include "scanhost/modules/plugin_set.h"

#include "scanhost/modules/known_columns.h"
#include "util/diagnostics.h"
#include "util/nearest_name.h"

#include <limits.h>
#include <stdlib.h>

#include <cstdio>
#include <set>

bool LoadPlugins(const std::vector<std::string>& files, const std::vector<std::string>& folders,
                 PluginList* plugins) {
  std::vector<std::string> paths = files;
  std::vector<std::string> dirs = folders;
  if (paths.empty() && dirs.empty()) dirs.push_back(DefaultPluginDirectory());
  for (const std::string& dir : dirs) {
    const std::vector<std::string> found = ListModules(dir);
    if (found.empty()) Complain("no plug-in modules (*.so) in " + dir);
    paths.insert(paths.end(), found.begin(), found.end());
  }
  bool allLoaded = true;
  std::set<std::string> seen;
  for (const std::string& path : paths) {
    char resolved[PATH_MAX];
    const std::string key = realpath(path.c_str(), resolved) ? resolved : path;
    if (!seen.insert(key).second) continue;  // the same module named twice
    std::string error;
    auto plugin = LoadPlugin(path, &error);
    if (plugin) {
      plugins->push_back(std::move(plugin));
    } else {
      Complain(error + " (skipped)");
      allLoaded = false;
    }
  }
  return allLoaded;
}

namespace {

// The path with its folder resolved (no "..", no links), the file's own
// name kept.
std::string CleanPath(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  char resolved[PATH_MAX];
  if (realpath(folder.c_str(), resolved) == nullptr) return path;
  const std::string clean = resolved;
  return clean + (clean == "/" ? "" : "/") + ModuleFileName(path);
}

// What the record's level and flags say: the plug-in interface the module
// was written for (the level every module of this build writes, or not).
std::string InterfaceText(int32_t level, int32_t flags) {
  std::string text = "level " + std::to_string(level) +
                     (level == kPluginLevel ? ", the current plug-in interface"
                                            : ", not the current " + std::to_string(kPluginLevel) +
                                                  " (scanhost calls it all the same)");
  return text + (flags == kPluginFlags ? ", no flags" : ", flags " + std::to_string(flags));
}

}  // namespace

void ListPlugins(const PluginList& plugins, bool full) {
  if (!full) {
    for (const auto& plugin : plugins) {
      // The description's lines in one, less a first line that repeats the name.
      std::string description;
      const std::string text = plugin->Description();
      for (size_t at = 0; at <= text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        if (!line.empty() && !(at == 0 && line == plugin->Name()))
          description += (description.empty() ? "" : "; ") + line;
        at = end + 1;
      }
      std::printf("%s  %s  %s\n", CleanPath(plugin->path()).c_str(), plugin->Name().c_str(),
                  description.c_str());
    }
    return;
  }
  for (const auto& plugin : plugins) {
    std::string description = plugin->Description();
    for (size_t at = description.find('\n'); at != std::string::npos;
         at = description.find('\n', at + 1))
      description.insert(at + 1, "               ");
    std::printf(
        "%s\n  Name:        %s\n  Description: %s\n  Author:      %s\n"
        "  Web page:    %s\n  Interface:   %s\n",
        CleanPath(plugin->path()).c_str(), plugin->Name().c_str(), description.c_str(),
        plugin->Author().c_str(), plugin->WebPage().c_str(),
        InterfaceText(plugin->Level(), plugin->info.PluginFlags).c_str());
  }
}

const LoadedPlugin* ShowOptions(const PluginList& plugins, const std::string& wanted) {
  // The exact name first, then in any letter case (--options sysdescr).
  for (const bool exact : {true, false}) {
    const auto same = [&](const std::string& name) {
      return exact ? name == wanted : SameName(name, wanted);
    };
    for (const auto& plugin : plugins) {
      const std::string file = ModuleFileName(plugin->path());
      if (same(plugin->Name()) || same(file) || same(file.substr(0, file.rfind('.')))) {
        plugin->Options(nullptr);
        return plugin.get();
      }
    }
  }
  std::vector<std::string> names;
  for (const auto& plugin : plugins) {
    names.push_back(plugin->Name());
    names.push_back(ModuleFileName(plugin->path()));
  }
  const std::string nearest = NearestName(wanted, names);
  Complain("no loaded plug-in has the name '" + wanted + "'" +
           (nearest.empty() ? "" : "; did you mean '" + nearest + "'?") + " (see --list-plugins)");
  return nullptr;
}

std::vector<std::string> ColumnNames(const PluginList& plugins) {
  std::vector<std::string> names;
  for (const auto& plugin : plugins) {
    std::string name = plugin->Name();
    int copy = 1;
    auto taken = [&](const std::string& n) {
      // The host's own columns keep their titles.
      const KnownColumn* known = KnownColumnTitled(n);
      if (n == "address" || (known != nullptr && known->moduleFile == nullptr)) return true;
      for (const auto& each : names)
        if (each == n) return true;
      return false;
    };
    while (taken(copy == 1 ? name : name + " #" + std::to_string(copy))) ++copy;
    names.push_back(copy == 1 ? name : name + " #" + std::to_string(copy));
  }
  return names;
}

std::string ModuleFileName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

bool StartPlugins(const PluginList& plugins) {
  for (size_t i = 0; i < plugins.size(); ++i) {
    if (plugins[i]->Init() != 0) continue;
    Complain(plugins[i]->path() +
             ": its Init failed (check the settings it reads); nothing scanned");
    for (size_t started = 0; started < i; ++started) plugins[started]->Finalize();
    return false;
  }
  return true;
}

void FinalizePlugins(const PluginList& plugins) {
  for (const auto& plugin : plugins) plugin->Finalize();
}
