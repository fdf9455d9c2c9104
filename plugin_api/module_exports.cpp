// The five exports of every column module, made from the kColumnModule that
// the module's header describes. Built once into each module, which names
// that header (NAME/NAME_module.h) in PROBE_COLUMN_MODULE.
#include "plugin_api/column_module.h"
#include "plugin_api/no_options.h"
#include "plugin_api/plugin_exports.h"

#include PROBE_COLUMN_MODULE

namespace {

// The texts on their own: Info hands them on by reference, and a reference
// into kColumnModule would keep the whole record, and every hook it points
// to, in the module.
constexpr PluginIdentity kIdentity = kColumnModule.identity;

}  // namespace

int32_t PLUGIN_CALL Info(PluginInfo* info) noexcept { return kColumnModule.info(info, kIdentity); }

int32_t PLUGIN_CALL Options(WindowHandle parent) noexcept {
  ShowNoOptions(parent, kIdentity.OptionsMessage, kIdentity.OptionsCaption);
  return 1;
}

int32_t PLUGIN_CALL Init() noexcept { return kColumnModule.init(); }

int32_t PLUGIN_CALL Scan(uint32_t address, char* text, int32_t textSize) noexcept {
  return kColumnModule.scan(address, text, textSize);
}

int32_t PLUGIN_CALL Finalize() noexcept { return kColumnModule.finalize(); }
