// The exports of the test modules with fixed texts that are alike in all of
// them: Info from the module's identity, and calls that always succeed.
#include "scanhost/tests/fixed_text_module.h"

#include "plugin_api/plugin_exports.h"

int32_t PLUGIN_CALL Info(PluginInfo* info) noexcept {
  FillInfo(info, ModuleIdentity());
  return 1;
}

int32_t PLUGIN_CALL Options(WindowHandle) noexcept { return 1; }
int32_t PLUGIN_CALL Init() noexcept { return 1; }
int32_t PLUGIN_CALL Finalize() noexcept { return 1; }
