// Loading a plug-in module on Linux: dlopen, the five exports by name, and
// (for the host) the description record that its Info fills. The one loader
// of the tree: scanhost and the tests both load modules through it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "plugin_api/plugin_api.h"

// The HostLevel that this host writes into every description record before
// Info. Plug-ins that need a host of level 4 or above accept it.
constexpr int16_t kHostLevel = 4;

// A module opened and its five exports found; unloads it when destroyed.
// Nothing of the module runs until a caller calls one of the exports.
class PluginModule {
 public:
  explicit PluginModule(const std::string& path);
  ~PluginModule();
  PluginModule(const PluginModule&) = delete;
  PluginModule& operator=(const PluginModule&) = delete;

  bool loaded() const { return handle_ != nullptr; }
  // Why it did not load, naming the file: "PATH: cannot load: ..." or
  // "PATH: missing export Init, Scan".
  const std::string& error() const { return error_; }
  const std::string& path() const { return path_; }

  InfoFunction Info = nullptr;
  OptionsFunction Options = nullptr;
  InitFunction Init = nullptr;
  ScanFunction Scan = nullptr;
  FinalizeFunction Finalize = nullptr;

 private:
  std::string path_;
  void* handle_ = nullptr;
  std::string error_;
};

// A module as the host holds it: loaded, and described by its Info.
class LoadedPlugin : public PluginModule {
 public:
  using PluginModule::PluginModule;

  // The texts of the record, each read up to its NUL or its field's end.
  std::string Name() const;
  std::string Description() const;
  std::string Author() const;
  std::string WebPage() const;
  int32_t Level() const { return info.PluginLevel; }

  PluginInfo info{};
};

// Loads `path`, looks up the five exports and calls Info on a record that
// holds kHostLevel. On failure returns null and a one-line reason that names
// the file (and the missing exports, or the refusal).
std::unique_ptr<LoadedPlugin> LoadPlugin(const std::string& path, std::string* error);

// The plug-in modules (*.so) in `directory`, sorted by file name.
std::vector<std::string> ListModules(const std::string& directory);

// The folder of plug-ins beside the program: `<dir of exe>/plugins` when it
// exists, else `<dir of exe>/../lib/scanhost/plugins`.
std::string DefaultPluginDirectory();
