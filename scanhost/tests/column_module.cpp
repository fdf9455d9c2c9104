// Plug-in modules that only the tests load, each standing in for one known
// column with texts of its real form: ARP MAC, SystimeUp, SysDescr (long
// free text), Aliases (on even last octets), SysObjectID and Ping; and a
// SysDescr whose call at an address ending in .2 lacks a descriptor (errno
// EMFILE, nothing written), as a call on a starved machine does. Built once
// per COLUMN_KIND from this file, so that a table, JSON or HTML test gets
// those columns without a lab.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "plugin_api/column_text.h"
#include "plugin_api/plugin_exports.h"
#include "scanhost/tests/fixed_text_module.h"

namespace {

struct Column {
  const char* name;
  const char* text;  // "XX" at the end takes the last octet in hexadecimal
};

constexpr Column kColumns[] = {
    {"", ""},
    {"ARP MAC", "0A:1B:2C:3D:4E:XX"},
    {"SystimeUp", "  14 days 06:56:07"},
    {"SysDescr", "Linux lab-host 6.1.0-13-amd64 #1 SMP PREEMPT_DYNAMIC Debian 6.1.55-1 x86_64"},
    {"Aliases", "<alpha.lab.test><beta.lab.test>"},
    {"SysObjectID", "1.3.6.1.4.1.8072.3.2.10"},
    {"Ping", "<1 ms"},
    {"SysDescr", "Linux lab-host 6.1.0-13-amd64 #1 SMP PREEMPT_DYNAMIC Debian 6.1.55-1 x86_64"},
};
constexpr int kStarved = 7;
constexpr Column kColumn = kColumns[COLUMN_KIND];
constexpr PluginIdentity kIdentity{
    kColumn.name, "Column\ntest column", "tests", "https://probe-columns.org/", "none", "Column"};

}  // namespace

const PluginIdentity& ModuleIdentity() { return kIdentity; }

int32_t PLUGIN_CALL Scan(uint32_t address, char* text, int32_t textSize) noexcept {
  const Octets octets = OctetsOf(address);
  if (std::strcmp(kColumn.name, "Aliases") == 0 && octets.at[3] % 2 != 0) return 1;
  if (COLUMN_KIND == kStarved && octets.at[3] == 2) {
    errno = EMFILE;
    return 1;
  }
  char formatted[128];
  std::snprintf(formatted, sizeof formatted, "%s", kColumn.text);
  const size_t length = std::strlen(formatted);
  if (length >= 2 && std::strcmp(formatted + length - 2, "XX") == 0)
    std::snprintf(formatted + length - 2, 3, "%02X", octets.at[3]);
  WriteText(text, textSize, formatted);
  return 1;
}
