// The Name column: the reverse lookup's name written as a plug-in writes its
// column text.
#include <algorithm>
#include <cstring>

#include "scanhost/host_resolver.h"

int32_t PLUGIN_CALL ScanAddressName(uint32_t address, char* text, int32_t textSize) {
  if (textSize <= 0) return 1;
  std::string name;
  if (!LookUpAddressName(address, &name)) name.clear();
  const size_t length = std::min(name.size(), static_cast<size_t>(textSize) - 1);
  std::memcpy(text, name.data(), length);
  text[length] = '\0';
  return 1;
}
