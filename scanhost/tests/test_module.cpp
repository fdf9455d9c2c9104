// Small plug-in modules that only the tests load: one whose column text and
// names are hostile to CSV and JSON, one whose Info refuses every record, one
// that lacks its Finalize export, one whose Init fails, and one that crashes
// (SIGSEGV for an address ending in .3, abort for one ending in .4). Built
// once per kind from this file.
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>

#include "plugin_api/column_text.h"
#include "plugin_api/plugin_exports.h"
#include "plugin_api/plugin_identity.h"
#include "scanhost/tests/hostile_text.h"

namespace {
constexpr PluginIdentity kIdentity{kHostileColumnName, "Hostile\ntest column", "tests",
                                   "https://probe-columns.org/", "none", "Hostile"};
}  // namespace

int32_t PLUGIN_CALL Info(PluginInfo* info) noexcept {
#if defined(TEST_MODULE_REFUSING)
  (void)info;
  return 0;
#else
  FillInfo(info, kIdentity);
  return 1;
#endif
}

int32_t PLUGIN_CALL Options(WindowHandle) noexcept { return 1; }
int32_t PLUGIN_CALL Init() noexcept {
#if defined(TEST_MODULE_INIT_FAILING)
  return 0;
#else
  return 1;
#endif
}

int32_t PLUGIN_CALL Scan(uint32_t address, char* text, int32_t textSize) noexcept {
#if defined(TEST_MODULE_CRASHING)
  // The last octet is the highest byte of the network-order value.
  // The crash comes a moment late, so that the host has written the rows
  // before it.
  const uint32_t last = address >> 24;
  if (last == 3 || last == 4) usleep(300 * 1000);
  if (last == 3) raise(SIGSEGV);
  if (last == 4) abort();
#else
  (void)address;
#endif
  WriteText(text, textSize, kHostileText);
  return 1;
}

#if !defined(TEST_MODULE_NO_FINALIZE)
int32_t PLUGIN_CALL Finalize() noexcept { return 1; }
#endif
