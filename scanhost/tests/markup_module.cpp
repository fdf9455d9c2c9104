// Plug-in modules that only the HTML report's test loads, built from this
// file in three kinds. What each writes depends on the address's last
// octet, so a scan gets answering and silent addresses.
// - markup: its column name and texts are markup that a careless page would
//   run: 0 mod 3 a script, 1 mod 3 "TimeOut", 2 mod 3 nothing; on
//   x.x.9.x a text with characters that reorder text instead.
// - maker (MARKUP_MODULE_MAKER): a "SysObjectID" column, as the SNMP module
//   writes it, one of a few enterprises by the last octet, so that scanhost's
//   Maker column names their makers from the test's enterprise registry.
// - uptime (MARKUP_MODULE_UPTIME): a "SystimeUp" column, as the SNMP uptime
//   module writes it: days and h:m:s, some over a year, some TimeOut.
#include "plugin_api/column_text.h"
#include "plugin_api/plugin_exports.h"
#include "scanhost/tests/fixed_text_module.h"

namespace {
#if defined(MARKUP_MODULE_MAKER)
constexpr PluginIdentity kIdentity{"SysObjectID", "SysObjectID\ntest column",
                                   "tests",       "https://probe-columns.org/",
                                   "none",        "SysObjectID"};
const char* const kTexts[] = {"1.3.6.1.4.1.9.1.516",
                              "1.3.6.1.4.1.8072.3.2.10",
                              "1.3.6.1.4.1.9.1.516",
                              "1.3.6.1.4.1.31337.1",
                              "",
                              "1.3.6.1.4.1.9.1.516"};
#elif defined(MARKUP_MODULE_UPTIME)
constexpr PluginIdentity kIdentity{
    "SystimeUp", "SystimeUp\ntest column", "tests", "https://probe-columns.org/", "none", "Uptime"};
const char* const kTexts[] = {" 412 days 03:04:05", "   2 days 10:00:00", "TimeOut",
                              "  45 days 00:00:01", "   0 days 00:12:00", " 470 days 23:59:59"};
#else
constexpr PluginIdentity kIdentity{"<i>Mark</i>&up", "Markup\ntest column",
                                   "tests",          "https://probe-columns.org/",
                                   "none",           "Markup"};
constexpr const char* kScriptText =
    "<script>document.title=\"hijacked\"</script><b>bold</b> & 'q' \x01";
// A right-to-left override would show "exe.txt" for "txt.exe"; an isolate,
// a mark and a paragraph separator beside it.
constexpr const char* kReorderingText =
    "invoice\xe2\x80\xaetxt.exe \xe2\x81\xa6x\xe2\x81\xa9\xe2\x80\x8f\xe2\x80\xa9"
    "end";
#endif
}  // namespace

const PluginIdentity& ModuleIdentity() { return kIdentity; }

int32_t PLUGIN_CALL Scan(uint32_t address, char* text, int32_t textSize) noexcept {
  const Octets octets = OctetsOf(address);
#if defined(MARKUP_MODULE_MAKER) || defined(MARKUP_MODULE_UPTIME)
  WriteText(text, textSize, kTexts[octets.at[3] % (sizeof kTexts / sizeof kTexts[0])]);
#else
  if (octets.at[2] == 9) {
    WriteText(text, textSize, kReorderingText);
    return 1;
  }
  switch (octets.at[3] % 3) {
    case 0:
      WriteText(text, textSize, kScriptText);
      break;
    case 1:
      WriteText(text, textSize, "TimeOut");
      break;
    default:
      break;
  }
#endif
  return 1;
}
