// Small plug-in modules that only the tests load: one whose column text and
// names are hostile to CSV and JSON, one whose Info refuses every record, one
// that lacks its Finalize export, one whose Init fails, one that crashes
// (SIGSEGV for an address ending in .3, abort for one ending in .4), one
// that calls exit(0) for an address ending in .3, one that says on standard
// error which address each Scan got and takes 50 ms, and an "ARP MAC" column
// with fixed hardware addresses (by the last octet: .1 Cisco's MA-L prefix,
// .2 locally administered, .3 none, .4 an MA-M block). Built once per kind
// from this file.
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "plugin_api/column_text.h"
#include "plugin_api/plugin_exports.h"
#include "plugin_api/plugin_identity.h"
#include "scanhost/tests/hostile_text.h"

namespace {
#if defined(TEST_MODULE_HARDWARE)
constexpr PluginIdentity kIdentity{"ARP MAC", "ARP MAC\nFixed hardware addresses",
                                   "tests",   "https://probe-columns.org/",
                                   "none",    "Hardware"};
#elif !defined(TEST_MODULE_REFUSING)
constexpr PluginIdentity kIdentity{
    kHostileColumnName, "Hostile\ntest column", "tests", "https://probe-columns.org/", "none",
    "Hostile"};
#endif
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
#elif defined(TEST_MODULE_EXITING)
  if ((address >> 24) == 3) {
    usleep(300 * 1000);
    exit(0);
  }
#elif defined(TEST_MODULE_HARDWARE)
  const char* const kAddresses[] = {"00:00:0C:00:00:01", "02:00:0C:00:00:02", "",
                                    "20:85:93:A0:00:04"};
  const uint32_t last = address >> 24;
  if (last >= 1 && last <= 4) WriteText(text, textSize, kAddresses[last - 1]);
  return 1;
#elif defined(TEST_MODULE_TRACING)
  const auto* octet = reinterpret_cast<const unsigned char*>(&address);
  char line[40];
  const int length = std::snprintf(line, sizeof line, "Scan %u.%u.%u.%u\n", octet[0], octet[1],
                                   octet[2], octet[3]);
  ssize_t ignored = write(STDERR_FILENO, line, static_cast<size_t>(length));
  (void)ignored;
  usleep(50 * 1000);
#else
  (void)address;
#endif
  WriteText(text, textSize, kHostileText);
  return 1;
}

#if !defined(TEST_MODULE_NO_FINALIZE)
int32_t PLUGIN_CALL Finalize() noexcept { return 1; }
#endif
