// ColumnModule: what the one definition of the five exports
// (module_exports.cpp) needs to know of a column module. Each module
// describes itself as a constexpr kColumnModule in NAME/NAME_module.h; every
// hook is then known at compile time, so the exports call it directly.
#pragma once

#include <cstdint>

#include "plugin_api/plugin_api.h"
#include "plugin_api/plugin_identity.h"

struct ColumnModule {
  // The texts of Info's record and of the Options box.
  PluginIdentity identity;
  // Fills the host's record from the identity and returns 1, or refuses the
  // host (0, record untouched).
  int32_t (*info)(PluginInfo* info, const PluginIdentity& identity);
  int32_t (*init)();
  int32_t (*scan)(uint32_t address, char* text, int32_t textSize);
  int32_t (*finalize)();
};

// Info of a module that serves every host.
inline int32_t FillColumnInfo(PluginInfo* info, const PluginIdentity& identity) {
  FillInfo(info, identity);
  return 1;
}

// Init or Finalize of a module with nothing of its own to start or give back.
inline int32_t NothingToDo() { return 1; }
