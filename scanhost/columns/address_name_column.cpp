// The Name column: the reverse lookup's name written as a plug-in writes its
// column text.
#include <errno.h>

#include <algorithm>
#include <cstring>

#include "scanhost/targets/host_resolver.h"

int32_t PLUGIN_CALL ScanAddressName(uint32_t address, char* text, int32_t textSize) {
  if (textSize <= 0) return 1;
  std::string name;
  int localError = 0;
  if (!LookUpAddressName(address, &name, &localError)) name.clear();
  const size_t length = std::min(name.size(), static_cast<size_t>(textSize) - 1);
  std::memcpy(text, name.data(), length);
  text[length] = '\0';
  // The resolver leaves errno as its last internal call set it (EAGAIN from
  // a socket, ENOENT from a file); only a local failure is passed on.
  errno = localError;
  return 1;
}
