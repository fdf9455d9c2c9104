// Feeds arbitrary texts to the reader of the IEEE registry files, then asks
// for the vendor of a few hardware addresses, one taken from the input.
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>

#include "scanhost/columns/vendor_registry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::istringstream in(text);
  VendorRegistry registry;
  const size_t added = registry.Read(in);
  if (added != registry.Size()) __builtin_trap();
  char address[18];
  std::snprintf(address, sizeof address, "%02X:%02X:%02X:%02X:%02X:%02X", size > 0 ? data[0] : 0,
                size > 1 ? data[1] : 0, size > 2 ? data[2] : 0, size > 3 ? data[3] : 0,
                size > 4 ? data[4] : 0, size > 5 ? data[5] : 0);
  (void)registry.Find(address);
  (void)registry.Find("00:00:0C:12:34:56");
  (void)registry.Find(text.substr(0, 17));
  return 0;
}
