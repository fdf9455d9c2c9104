// Feeds arbitrary texts to the reader of IANA's enterprise numbers, then
// names the maker of a few SysObjectIDs, one taken from the input; every
// name taken must be printable and within its bound.
#include <cstdint>
#include <sstream>
#include <string>

#include "scanhost/columns/enterprise_registry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::istringstream in(text);
  EnterpriseRegistry registry;
  const size_t added = registry.Read(in);
  if (added != registry.Size()) __builtin_trap();
  uint32_t first = 0;
  for (size_t i = 0; i < size && i < 4; ++i) first = first << 8 | data[i];
  for (const uint32_t number : {first, 0u, 8072u, 4294967295u}) {
    const std::string name = registry.Find(number);
    if (name.size() > kMostEnterpriseName) __builtin_trap();
    for (const char c : name)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) __builtin_trap();
    const std::string maker = registry.Words("1.3.6.1.4.1." + std::to_string(number) + ".1");
    uint32_t back = 0;
    if (!maker.empty() && (!EnterpriseNumberInMaker(maker, &back) || back != number))
      __builtin_trap();
  }
  (void)registry.Words(text.substr(0, 64));
  uint32_t number = 0;
  (void)EnterpriseNumberOf(text, &number);
  (void)EnterpriseNumberInMaker(text, &number);
  return 0;
}
