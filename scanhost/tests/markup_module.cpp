// A plug-in module that only the HTML report's test loads: its column name
// and texts are markup that a careless page would run. What it writes
// depends on the address's last octet, so a scan gets answering and silent
// addresses: 0 mod 3 a script, 1 mod 3 "TimeOut", 2 mod 3 nothing.
#include <cstring>

#include "plugin_api/column_text.h"
#include "plugin_api/plugin_exports.h"
#include "plugin_api/plugin_identity.h"

namespace {
constexpr PluginIdentity kIdentity{"<i>Mark</i>&up", "Markup\ntest column",
                                   "tests",          "https://probe-columns.org/",
                                   "none",           "Markup"};
constexpr const char* kScriptText =
    "<script>document.title=\"hijacked\"</script><b>bold</b> & 'q' \x01";
}  // namespace

int32_t PLUGIN_CALL Info(PluginInfo* info) noexcept {
  FillInfo(info, kIdentity);
  return 1;
}

int32_t PLUGIN_CALL Options(WindowHandle) noexcept { return 1; }
int32_t PLUGIN_CALL Init() noexcept { return 1; }

int32_t PLUGIN_CALL Scan(uint32_t address, char* text, int32_t textSize) noexcept {
  unsigned char octets[4];
  std::memcpy(octets, &address, sizeof octets);  // network order: the last octet last
  switch (octets[3] % 3) {
    case 0:
      WriteText(text, textSize, kScriptText);
      break;
    case 1:
      WriteText(text, textSize, "TimeOut");
      break;
    default:
      break;
  }
  return 1;
}

int32_t PLUGIN_CALL Finalize() noexcept { return 1; }
